#pragma once

#include "core/ValidateResults.h"

#include <string>

namespace zantor {

// Follows a batch run file by file, for a view of its progress. The run calls it on its own
// thread, between files, in walk order; nothing of the run waits on what it does. With several
// workers a file is announced as started when its results are handed on, right before they are.
class LBatchRunObserver {
public:
  virtual ~LBatchRunObserver() = default;
  // A file is about to be checked.
  virtual void OnFileStarted(const std::u16string& path) = 0;
  // A file was checked (or, in a test run, only logged); `results` is gone after the call.
  virtual void OnFileChecked(const LValidateResults& results) = 0;
};

} // namespace zantor
