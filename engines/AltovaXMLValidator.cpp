#include "engines/AltovaXMLValidator.h"

#include "core/ReferenceScan.h"

#include <utility>

namespace zantor {

unsigned LAltovaXMLValidateResults::GetResultCount() const {
  return (schema_dtd_ref || is_schema) && !valid ? 1 : 0;
}

LValidateResultEntry* LAltovaXMLValidateResults::GetResult(unsigned index) const {
  if (GetResultCount() != 1) {
    return nullptr;
  }
  static_cast<void>(index); // the one entry answers for every index, as the count allows
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): a copy the caller deletes, as GetResult says
  return new LValidateResultEntry(entry);
}

LAltovaXMLValidator::LAltovaXMLValidator(LComRef<IAltovaXMLApplication> application)
    : application_(std::move(application)) {}

std::unique_ptr<LValidateResults> LAltovaXMLValidator::Validate(const LValidationItem& item) {
  auto results = std::make_unique<LAltovaXMLValidateResults>();
  results->path = item.path;
  // A missing application or validator object ends the check with nothing recorded.
  if (!ScanReference(*results) || !application_) {
    return results;
  }
  LComRef<IAltovaXMLValidator> validator;
  application_->GetXMLValidator(validator);
  if (!validator) {
    return results;
  }
  validator->SetInputXMLFileName(item.path);
  std::int16_t valid = 0;
  if (ComFailed(validator->IsValid(valid))) {
    // The server could not check the file (it ended, or stopped answering): that is no verdict
    // on the file, so it is not reported as invalid.
    validator->GetLastErrorMessage(results->general);
    return results;
  }
  results->done = true;
  if (valid != 0) {
    results->valid = true;
  } else {
    results->entry.type = 2;
    validator->GetLastErrorMessage(results->entry.description);
  }
  return results;
}

} // namespace zantor
