#pragma once

#include "core/ValidatorBase.h"
#include "engines/AltovaXMLInterface.h"

#include <memory>

namespace zantor {

// The results of the AltovaXML engine: at most one entry, the server's message for an invalid
// file, handed out as a copy.
class LAltovaXMLValidateResults : public LValidateResults {
public:
  // 1 when the file has a reference or is a schema and is not valid, otherwise 0.
  unsigned GetResultCount() const override;
  // A new copy of the embedded entry whenever the count is 1; null otherwise.
  LValidateResultEntry* GetResult(unsigned index) const override;

  LValidateResultEntry entry;
};

// Validates a file with the XML validator of the AltovaXML automation server; the server finds
// the schema or DTD from the document's own reference, so only the path is passed on.
class LAltovaXMLValidator : public LValidatorBase {
public:
  // The application may be null (the component is not available); every file with a reference
  // then yields `done` false.
  explicit LAltovaXMLValidator(LComRef<IAltovaXMLApplication> application);

  // Never null.
  std::unique_ptr<LValidateResults> Validate(const LValidationItem& item) override;

private:
  LComRef<IAltovaXMLApplication> application_;
};

} // namespace zantor
