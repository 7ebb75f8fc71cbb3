#pragma once

#include "core/ValidatorBase.h"
#include "engines/MSXMLInterface.h"

#include <memory>

namespace zantor {

// Validates a file by loading it into an MSXML DOM document with validation on and reading the
// document's parse error. One document object serves every file of the engine object.
class LMSXMLValidator : public LValidatorBase {
public:
  LMSXMLValidator();

  // Reads only the item's path. At most one entry: the load error of an invalid document.
  std::unique_ptr<LValidateResults> Validate(const LValidationItem& item) override;

private:
  LComRef<IXMLDOMDocument> document; // null when the component is not installed
};

} // namespace zantor
