#pragma once

#include "core/ValidateResults.h"
#include "core/ValidatorBase.h"
#include "platform/ProcessRunner.h"

#include <memory>
#include <string>

namespace zantor {

// The results of one Saxon run: the entries read from what the validator printed.
class LSaxonValidateResults : public LValidateResults {
public:
  // Reads the output of a finished validator run into `output` and the entries; its exit status
  // tells a failed run that printed no error from a clean one. An output that the runner cut is
  // said so in `general`.
  void ReadOutput(const LProcessResult& run);

  std::u16string output;

private:
  void ReadFindings(const LProcessResult& run);
};

// Validates with Saxon's schema validator, com.saxonica.Validate, run as a Java process: `java`
// must be on PATH and Saxon's classes on its class path.
class LSaxonValidator : public LValidatorBase {
public:
  std::unique_ptr<LValidateResults> Validate(const LValidationItem& item) override;
};

} // namespace zantor
