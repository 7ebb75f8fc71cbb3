#pragma once

#include "core/ValidatorBase.h"
#include "core/XMLInfo.h"
#include "engines/AltovaXMLInterface.h"

#include <memory>

namespace zantor {

// Validates a file with the XML validator of the AltovaXML automation server; the server finds
// the schema or DTD from the document's own reference, so only the path is passed on.
class LAltovaXMLValidator : public LValidatorBase {
public:
  // The application may be null (the component is not available); every file with a reference
  // then yields `done` false.
  explicit LAltovaXMLValidator(LComRef<IAltovaXMLApplication> application);

  // Never null. A file that has a reference or is a schema and is not valid has exactly one
  // entry: the server's message when it found the file invalid, else an undefined one.
  std::unique_ptr<LValidateResults> Validate(const LValidationItem& item) override;
  // The same with the pre-scan's record of the file, which the caller made.
  std::unique_ptr<LValidateResults> Validate(const LValidationItem& item, const LXMLInfo& info);

private:
  // The check itself, once the record gave the reference; `entry` is the one entry that a file
  // without a verdict of valid gets.
  void Check(const LValidationItem& item, LValidateResults& results, LValidateResultEntry& entry);

  LComRef<IAltovaXMLApplication> application;
};

} // namespace zantor
