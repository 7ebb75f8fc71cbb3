#pragma once

// The program's exit codes, one table for every mode; the README lists them for users.
namespace zantor {

enum ExitCode : int {
  kExitNormal = 0,
  kExitStartupFailure = 1,
  kExitWrongArguments = 2,
  kExitNoDOMImplementation = 4,
  kExitNoLogPath = 5,
  kExitSettingsNotLoaded = 6,
  kExitSettingsNotFound = 7,
  kExitRunFailed = 8,
  // The log document (or a part of it) could not be written: the run's results are lost.
  kExitLogNotWritten = 9,
};

} // namespace zantor
