#pragma once

#include <string>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNodeList.hpp>

// Lookups of the lenient readers of settings documents: elements are found by name among all
// descendants, in document order, not only among the children.
namespace zantor {

// The first descendant element of `parent` named `name`, or null.
xercesc::DOMElement* FirstDescendant(const xercesc::DOMElement* parent, const char16_t* name);

// Calls `visit` for every element of a name list in order. The list is walked by index until it
// runs out: asking a descendant list for its length before each step would walk it from the
// start every time.
template <class Visit> void ForEachElement(const xercesc::DOMNodeList* list, Visit visit) {
  if (list == nullptr) {
    return;
  }
  for (XMLSize_t i = 0;; ++i) {
    xercesc::DOMNode* node = list->item(i);
    if (node == nullptr) {
      return;
    }
    if (node->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) {
      visit(static_cast<xercesc::DOMElement*>(node));
    }
  }
}

// The value of an attribute; the empty text when it is absent.
std::u16string AttributeText(const xercesc::DOMElement* element, const char16_t* name);

} // namespace zantor
