#include "core/DOMLookup.h"

namespace zantor {

using namespace xercesc;

DOMElement* FirstDescendant(const DOMElement* parent, const char16_t* name) {
  if (parent == nullptr) {
    return nullptr;
  }
  DOMNode* first = parent->getElementsByTagName(name)->item(0);
  return first != nullptr && first->getNodeType() == DOMNode::ELEMENT_NODE
             ? static_cast<DOMElement*>(first)
             : nullptr;
}

std::u16string AttributeText(const DOMElement* element, const char16_t* name) {
  const XMLCh* value = element->getAttribute(name);
  return value == nullptr ? std::u16string() : std::u16string(value);
}

} // namespace zantor
