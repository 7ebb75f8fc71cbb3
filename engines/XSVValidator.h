#pragma once

#include "core/ValidateResults.h"
#include "core/ValidatorBase.h"

#include <memory>
#include <string>

namespace zantor {

// Validates with the XSV program, `xsv` in the XSV folder, which writes its findings to an XML log
// in the log folder; the log is read back for the results and left in place.
class LXSVValidator : public LValidatorBase {
public:
  LXSVValidator(std::u16string log_folder, std::u16string xsv_folder);

  std::unique_ptr<LValidateResults> Validate(const LValidationItem& item) override;

private:
  std::u16string LogPath(const std::u16string& path);

  std::u16string log_folder;
  std::u16string xsv_folder;
};

} // namespace zantor
