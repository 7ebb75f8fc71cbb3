/*
 * Shared helpers of the tasks: they read and write a task's string parameters as attributes of a
 * `parameters` element, and turn a processor failure into the error text.
 */
#include "tasks/TaskElement.h"

#include "core/DOMLookup.h"

namespace zantor {

using namespace xercesc;

// The base version writes nothing; only tasks that override it add their type and parameters.
void LTaskElement::WriteToElement(DOMDocument*, DOMElement*) {}

bool LTaskElement::ReadParameters(const DOMElement* element,
                                  std::initializer_list<LParameter> parameters) {
  const DOMElement* source = FirstDescendant(element, u"parameters");
  if (source == nullptr) {
    return false;
  }
  for (const auto& [name, field] : parameters) {
    *field = AttributeText(source, name);
  }
  return true;
}

void LTaskElement::WriteParameters(DOMDocument* document, DOMElement* element,
                                   const char16_t* type_name,
                                   std::initializer_list<LParameter> parameters) {
  if (element == nullptr || document == nullptr) {
    return;
  }
  element->setAttribute(u"type", type_name);
  DOMElement* target = document->createElement(u"parameters");
  for (const auto& [name, field] : parameters) {
    target->setAttribute(name, field->c_str());
  }
  element->appendChild(target);
}

bool LTaskElement::FailWithMessageOf(IAltovaXSLT2& processor) {
  std::u16string message;
  // This always returns false, so a Run can end with return FailWithMessageOf(...).
  processor.GetLastErrorMessage(message);
  error_text = message;
  return false;
}

} // namespace zantor
