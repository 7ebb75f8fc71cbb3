/*
 * Reads and writes the validator attribute of a validation unit around the base unit's own reading
 * and writing of the element.
 */
#include "batch/ValidationBatchUnit.h"

#include "core/DOMLookup.h"

namespace zantor {

using namespace xercesc;

bool LValidationBatchUnit::ReadFromElement(const DOMElement* element) {
  if (element != nullptr) {
    // A missing or unknown name keeps the kind already held; the base class reads the element,
    // even a null one, either way.
    if (const std::uint32_t kind = ValidatorKindFromName(AttributeText(element, u"validator"));
        kind != kNoValidator) {
      validator_kind = kind;
    }
  }
  return LBatchUnit::ReadFromElement(element);
}

DOMElement* LValidationBatchUnit::WriteToDocument(DOMDocument* document) const {
  DOMElement* unit = LBatchUnit::WriteToDocument(document);
  if (unit != nullptr) {
    unit->setAttribute(u"type", u"validation");
    // A kind that names no engine is written as an empty validator attribute.
    unit->setAttribute(u"validator", std::u16string(ValidatorKindName(validator_kind)).c_str());
  }
  return unit;
}

} // namespace zantor
