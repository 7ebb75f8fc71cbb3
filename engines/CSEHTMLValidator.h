#pragma once

#include "core/ValidatorBase.h"

#include <cstdint>
#include <memory>

// The engine over the CSE HTML Validator engine library, which the batch mode has loaded and
// bound (CSEHTMLBinding.h). The library checks the file itself; this engine passes the path, runs
// the job and turns the library's messages into result entries.
namespace zantor {

// The library's results handle belongs to the results object and is freed with it.
class LCSEHTMLValidateResults : public LValidateResults {
public:
  LCSEHTMLValidateResults() = default;
  ~LCSEHTMLValidateResults() override;

  std::int32_t results_handle = 0;
};

class LCSEHTMLValidator : public LValidatorBase {
public:
  LCSEHTMLValidator() = default;
  ~LCSEHTMLValidator() override;
  LCSEHTMLValidator(const LCSEHTMLValidator&) = delete;
  LCSEHTMLValidator& operator=(const LCSEHTMLValidator&) = delete;

  bool Prepare() override;
  // Null when the library is not loaded or lacks an export that the check needs.
  std::unique_ptr<LValidateResults> Validate(const LValidationItem& item) override;

private:
  std::int32_t configuration_handle_ = 0;
};

} // namespace zantor
