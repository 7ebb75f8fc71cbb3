#pragma once

#include <string>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/util/XMLString.hpp>

// Lookups of the lenient readers of settings documents: elements are found by name among all
// descendants, in document order, not only among the children.
//
// The lookups walk the tree themselves. Xerces-C's getElementsByTagName keeps every list it made
// in one table per document, which each new list searches: one list per unit made the reading of
// a settings document grow with the square of its units (40,000 units: half a minute).
namespace zantor {

// Calls `visit` for every descendant element of `root` named `name`, in document order, while it
// returns true; false when `visit` ended the walk.
template <class Visit>
bool VisitDescendants(const xercesc::DOMNode* root, const char16_t* name, Visit visit) {
  if (root == nullptr) {
    return true;
  }
  xercesc::DOMNode* node = root->getFirstChild();
  while (node != nullptr) {
    if (node->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) {
      auto* element = static_cast<xercesc::DOMElement*>(node);
      if (xercesc::XMLString::equals(element->getTagName(), name) && !visit(element)) {
        return false;
      }
    }
    if (xercesc::DOMNode* child = node->getFirstChild()) {
      node = child;
      continue;
    }
    while (node != root && node->getNextSibling() == nullptr) {
      node = node->getParentNode();
    }
    node = node == root ? nullptr : node->getNextSibling();
  }
  return true;
}

// Calls `visit` for every descendant element of `root` named `name`, in document order.
template <class Visit>
void ForEachDescendant(const xercesc::DOMNode* root, const char16_t* name, Visit visit) {
  VisitDescendants(root, name, [&](xercesc::DOMElement* element) {
    visit(element);
    return true;
  });
}

// The first descendant element of `parent` named `name`, or null.
xercesc::DOMElement* FirstDescendant(const xercesc::DOMElement* parent, const char16_t* name);

// The value of an attribute; the empty text when it is absent.
std::u16string AttributeText(const xercesc::DOMElement* element, const char16_t* name);

} // namespace zantor
