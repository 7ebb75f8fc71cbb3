#pragma once

// The program's exit codes, one table for every mode; the README lists them for users.
namespace zantor {

enum ExitCode : int {
  kExitNormal = 0,
  kExitStartupFailure = 1,
  kExitWrongArguments = 2,
  // Only on request (ExitOnFailureRequested, or the batch option exit_on_failure): a file
  // failed its check. A run that also failed harder (8, 9) ends with that code instead.
  kExitFilesFailed = 3,
  kExitNoDOMImplementation = 4,
  kExitNoLogPath = 5,
  kExitSettingsNotLoaded = 6,
  kExitSettingsNotFound = 7,
  kExitRunFailed = 8,
  // The log document (or a part of it) could not be written: the run's results are lost.
  kExitLogNotWritten = 9,
};

// The environment variable ZANTOR_EXIT_ON_FAILURE is "1" or "true" (any letter case): a CI job
// asks for kExitFilesFailed. Unset, runs end with 0 whatever their files' verdicts, as callers
// of old expect.
bool ExitOnFailureRequested();

// The exit code of a run whose files were all checked: kExitFilesFailed when it was requested
// and any file failed its check, otherwise kExitNormal.
int ChecksExitCode(bool any_failed, bool requested);

} // namespace zantor
