#pragma once

#include "core/ValidatorBase.h"
#include "engines/CSEHTMLBinding.h"

#include <cstdint>
#include <memory>

// The engine over the CSE HTML Validator engine library, which the batch mode has loaded and
// bound (CSEHTMLBinding.h). The library checks the file itself; this engine passes the path, runs
// the job and turns the library's messages into result entries.
namespace zantor {

// The library's results handle belongs to the results object and is freed with it; the object
// keeps the library loaded until then.
class LCSEHTMLValidateResults : public LValidateResults {
public:
  LCSEHTMLValidateResults(std::shared_ptr<const LCSEHTMLLibrary> library,
                          std::int32_t results_handle);
  ~LCSEHTMLValidateResults() override;

private:
  std::shared_ptr<const LCSEHTMLLibrary> library;
  std::int32_t results_handle;
};

class LCSEHTMLValidator : public LValidatorBase {
public:
  // The library may have failed to load; the engine then checks nothing.
  explicit LCSEHTMLValidator(std::shared_ptr<const LCSEHTMLLibrary> library);
  ~LCSEHTMLValidator() override;
  LCSEHTMLValidator(const LCSEHTMLValidator&) = delete;
  LCSEHTMLValidator& operator=(const LCSEHTMLValidator&) = delete;

  bool Prepare() override;
  // Null when the library is not loaded or lacks an export that the check needs.
  std::unique_ptr<LValidateResults> Validate(const LValidationItem& item) override;

private:
  std::shared_ptr<const LCSEHTMLLibrary> library;
  std::int32_t configuration_handle = 0;
};

} // namespace zantor
