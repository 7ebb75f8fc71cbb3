#pragma once

#include "batch/BatchUnit.h"
#include "batch/ValidatorKind.h"

namespace zantor {

// A unit whose files are checked by the engine its `validator` names.
class LValidationBatchUnit : public LBatchUnit {
public:
  int GetKind() const override { return kBatchUnit | kValidationUnit; }
  const LValidationBatchUnit* AsValidationUnit() const override { return this; }
  bool ReadFromElement(const xercesc::DOMElement* element) override;
  xercesc::DOMElement* WriteToDocument(xercesc::DOMDocument* document) const override;

  // kNoValidator until a `validator` attribute names an engine.
  std::uint32_t GetValidatorKind() const { return validator_kind; }

private:
  std::uint32_t validator_kind = kNoValidator;
};

} // namespace zantor
