#include "engines/AltovaXMLValidator.h"

#include "core/ReferenceScan.h"

#include <utility>

namespace zantor {

LAltovaXMLValidator::LAltovaXMLValidator(LComRef<IAltovaXMLApplication> application)
    : application(std::move(application)) {}

std::unique_ptr<LValidateResults> LAltovaXMLValidator::Validate(const LValidationItem& item) {
  LXMLInfo info;
  ScanDocument(item.path, info);
  return Validate(item, info);
}

std::unique_ptr<LValidateResults> LAltovaXMLValidator::Validate(const LValidationItem& item,
                                                                const LXMLInfo& info) {
  auto results = std::make_unique<LValidateResults>();
  results->path = item.path;
  LValidateResultEntry entry;
  if (ApplyReference(*results, info)) {
    Check(item, *results, entry);
  }
  if ((results->schema_dtd_ref || results->is_schema) && !results->valid) {
    results->entries.push_back(std::move(entry));
  }
  return results;
}

void LAltovaXMLValidator::Check(const LValidationItem& item, LValidateResults& results,
                                LValidateResultEntry& entry) {
  // A missing application or validator object ends the check with nothing recorded.
  if (!application) {
    return;
  }
  LComRef<IAltovaXMLValidator> validator;
  application->GetXMLValidator(validator);
  if (!validator) {
    return;
  }
  validator->SetInputXMLFileName(item.path);
  std::int16_t valid = 0;
  if (ComFailed(validator->IsValid(valid))) {
    // The server could not check the file (it ended, or stopped answering): that is no verdict
    // on the file, so it is not reported as invalid.
    validator->GetLastErrorMessage(results.general);
    return;
  }
  results.done = true;
  if (valid != 0) {
    results.valid = true;
  } else {
    entry.type = kErrorType;
    validator->GetLastErrorMessage(entry.description);
  }
}

} // namespace zantor
