/*
 * Turns a run's file verdicts into its exit code: a failed check counts only when asked for.
 */
#include "app/ExitCode.h"

#include "batch/BatchUnit.h"
#include "platform/Files.h"

namespace zantor {

bool ExitOnFailureRequested() {
  return IsTrueSetting(EnvironmentValue("ZANTOR_EXIT_ON_FAILURE"));
}

int ChecksExitCode(bool any_failed, bool requested) {
  // A failed file without a request still ends with kExitNormal, 0.
  return any_failed && requested ? kExitFilesFailed : kExitNormal;
}

} // namespace zantor
