/*
 * Out-of-line lookups built on VisitDescendants: the first match stops the walk at once, and an
 * attribute that yields a null value gives the empty text.
 */
#include "core/DOMLookup.h"

namespace zantor {

using namespace xercesc;

DOMElement* FirstDescendant(const DOMElement* parent, const char16_t* name) {
  DOMElement* first = nullptr;
  VisitDescendants(parent, name, [&](DOMElement* element) {
    first = element;
    return false;
  });
  return first;
}

std::u16string AttributeText(const DOMElement* element, const char16_t* name) {
  const XMLCh* value = element->getAttribute(name);
  return value == nullptr ? std::u16string() : std::u16string(value);
}

} // namespace zantor
