#pragma once

#include "batch/BatchUnit.h"
#include "core/ValidateResults.h"

namespace zantor {

// Where the results of a batch go: one unit after the other, each with its files.
class LValidatorOutputBase {
public:
  virtual ~LValidatorOutputBase() = default;
  // False when the result could not be taken (no unit begun).
  virtual bool WriteResult(const LValidateResults& results) = 0;
  virtual bool BeginUnit(const LBatchUnit& unit) = 0;
  // Writes a copy of everything so far where the output goes.
  virtual void Save() {}

  bool omit_time = false;
  bool omit_results = false;
};

} // namespace zantor
