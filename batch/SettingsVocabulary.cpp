/*
 * Checks a parsed settings document against a fixed table of the elements and attributes the
 * reader knows, and turns each unknown name, misplaced element, unreadable value or missing
 * attribute into a warning text. CheckSettingsVocabulary visits the elements in document order;
 * LVocabularyCheck looks each one up in the table, checks its attributes against that element's
 * rule, and prefixes the findings with the number of the enclosing unit, counted as the visit
 * meets batch_unit elements.
 */
#include "batch/SettingsVocabulary.h"

#include "batch/BatchUnit.h"
#include "batch/ValidatorKind.h"
#include "core/DOMLookup.h"
#include "platform/Text.h"
#include "tasks/TaskEngine.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>

namespace zantor {

using namespace xercesc;

namespace {

// How CheckValue judges an attribute's value; free text is never judged.
enum class LValueKind { kText, kBoolean, kNumber, kValidator, kUnitType, kTaskType };

struct LAttributeRule {
  std::u16string_view name;
  LValueKind kind;
};

struct LElementRule {
  std::u16string_view name;
  std::vector<LAttributeRule> attributes;
};

// Built once, on the first call; names are matched exactly, so case matters for elements and
// attributes alike.
const std::vector<LElementRule>& ElementRules() {
  using enum LValueKind;
  static const std::vector<LElementRule> rules = {
      {u"batch_units", {}},
      {u"log_document", {{u"path", kText}}},
      {u"task", {{u"type", kTaskType}}},
      // The parameters of both task kinds.
      {u"parameters",
       {{u"input", kText}, {u"stylesheet", kText}, {u"output", kText}, {u"schema", kText}}},
      {u"options",
       {{u"close_xmlspy", kBoolean},
        {u"close_logdoc", kBoolean},
        {u"save_logdoc", kBoolean},
        {u"log_valid", kBoolean},
        {u"omit_time", kBoolean},
        {u"omit_results", kBoolean},
        {u"log_use_xinclude", kBoolean},
        {u"cache_grammars", kBoolean},
        {u"notify_finish", kBoolean},
        {u"timeout", kNumber},
        {u"error_limit", kNumber},
        {u"run_as_test", kBoolean},
        {u"exit_on_failure", kBoolean}}},
      {u"batch_unit", {{u"type", kUnitType}, {u"validator", kValidator}}},
      {u"schematron_settings", {{u"schema", kText}, {u"pi_name", kText}}},
      {u"folder_settings", {{u"folder", kText}, {u"subfolders", kBoolean}}},
      {u"spyproject_settings", {{u"starting_path", kText}, {u"subfolders", kBoolean}}},
      {u"file_extensions", {}},
      {u"extension", {}},
  };
  return rules;
}

const LElementRule* RuleOf(std::u16string_view name) {
  const auto& rules = ElementRules();
  const auto found = std::find_if(rules.begin(), rules.end(),
                                  [name](const LElementRule& rule) { return rule.name == name; });
  // Null for any element name the table lacks.
  return found == rules.end() ? nullptr : &*found;
}

// name="value" of "element", as the user wrote it.
std::u16string Setting(std::u16string_view element, std::u16string_view name,
                       std::u16string_view value) {
  return std::u16string(name) + u"=" + Quoted(value) + u" of " + Quoted(element);
}

// A whole signed decimal number, as the reader's conversion takes it without leaving a rest.
bool IsWholeNumber(std::u16string_view value) {
  // Accepts leading spaces or tabs, one optional sign and at least one digit, with nothing after:
  // " -12" passes, while "12 ", "+" and the empty text do not.
  std::size_t i = 0;
  while (i < value.size() && (value[i] == u' ' || value[i] == u'\t')) {
    ++i;
  }
  if (i < value.size() && (value[i] == u'+' || value[i] == u'-')) {
    ++i;
  }
  const std::size_t digits = i;
  while (i < value.size() && value[i] >= u'0' && value[i] <= u'9') {
    ++i;
  }
  return i > digits && i == value.size();
}

void CheckValue(const DOMElement& element, std::u16string_view name, std::u16string_view value,
                LValueKind kind, std::vector<std::u16string>& warnings) {
  const std::u16string setting = Setting(TextOf(element.getTagName()), name, value);
  switch (kind) {
  case LValueKind::kText:
    return;
  case LValueKind::kBoolean:
    // An empty value is not reported; the accepted values are whatever IsTrueSetting takes,
    // "false" in any case, and "0".
    if (!value.empty() && !IsTrueSetting(value) && !EqualsNoCase(value, u"false") &&
        value != u"0") {
      warnings.push_back(setting + u" is neither true nor false; it reads as false");
    }
    return;
  case LValueKind::kNumber:
    if (!value.empty() && !IsWholeNumber(value)) {
      // The warning shows what ParseLong makes of the text, which is the value the reader uses.
      warnings.push_back(setting + u" is not a whole number; it reads as " +
                         ToText(ParseLong(value)));
    }
    return;
  case LValueKind::kValidator:
    // An empty name matches no kind, so a present but empty validator is reported too.
    if (ValidatorKindFromName(value) == kNoValidator) {
      warnings.push_back(setting + u" is unknown; the unit checks no files (validators: " +
                         ValidatorKindNames() + u")");
    }
    return;
  case LValueKind::kUnitType:
    // Any case of "validation" passes; every other value, the empty one included, is reported.
    if (!EqualsNoCase(value, u"validation")) {
      warnings.push_back(setting + u" is not \"validation\"; the unit is passed over");
    }
    return;
  case LValueKind::kTaskType:
    // The task's kind is judged from the whole element through GetTaskKind, not from this value
    // alone.
    if (GetTaskKind(&element) == kNoTask) {
      warnings.push_back(setting +
                         u" names no task (tasks: transformxsl, xs3p_schemadoc); no task runs");
    }
    return;
  }
}

// A validation unit without the attribute has no validator, and one without a type is passed
// over: both go unnoticed as easily as a misspelt value.
void CheckMissingAttributes(const DOMElement& element, const LElementRule& rule,
                            std::vector<std::u16string>& warnings) {
  if (rule.name == u"task" && !element.hasAttribute(u"type")) {
    warnings.push_back(u"a \"task\" without a type does not run");
  }
  if (rule.name != u"batch_unit") {
    return;
  }
  // A type other than validation has already been reported by CheckValue, so only its absence is
  // added here; the validator is required only for validation units.
  if (!element.hasAttribute(u"type")) {
    warnings.push_back(u"a \"batch_unit\" without type=\"validation\" is passed over");
  } else if (EqualsNoCase(AttributeText(&element, u"type"), u"validation") &&
             !element.hasAttribute(u"validator")) {
    warnings.push_back(u"a \"batch_unit\" without a validator checks no files");
  }
}

void CheckAttributes(const DOMElement& element, const LElementRule& rule,
                     std::vector<std::u16string>& warnings) {
  const DOMNamedNodeMap* attributes = element.getAttributes();
  // A null map gives no attributes and so no findings apart from the missing ones.
  for (XMLSize_t i = 0; attributes != nullptr && i < attributes->getLength(); ++i) {
    const auto* attribute = static_cast<const DOMAttr*>(attributes->item(i));
    const std::u16string name = TextOf(attribute->getName());
    // Namespace declarations and attributes of other vocabularies are not the reader's.
    if (name.starts_with(u"xmlns") || name.find(u':') != std::u16string::npos) {
      continue;
    }
    const auto known =
        std::find_if(rule.attributes.begin(), rule.attributes.end(),
                     [&name](const LAttributeRule& attribute) { return attribute.name == name; });
    if (known == rule.attributes.end()) {
      warnings.push_back(u"the attribute " + Quoted(name) + u" of " + Quoted(rule.name) +
                         u" is unknown and passed over");
      continue;
    }
    CheckValue(element, name, TextOf(attribute->getValue()), known->kind, warnings);
  }
  // Missing attributes are checked after the present ones, so their warnings come last for the
  // element.
  CheckMissingAttributes(element, rule, warnings);
}

// The walkers compare extensions with upper-cased file extensions, so one with a lower-case
// letter matches nothing.
void CheckExtension(const DOMElement& element, std::vector<std::u16string>& warnings) {
  const DOMNode* first = element.getFirstChild();
  // Only the first child node's value is read; an element without children reads as empty and is
  // not reported.
  const std::u16string extension = first != nullptr ? TextOf(first->getNodeValue()) : u"";
  const std::u16string upper = ToUpperAscii(extension);
  // "xml" is reported with "XML" as the spelling to write; "XML" passes without a finding.
  if (extension != upper) {
    warnings.push_back(u"the extension " + Quoted(extension) +
                       u" matches no file, as extensions are compared in upper case: write " +
                       Quoted(upper));
  }
}

// The nearest element named `name` that encloses `element` (or is it), or null.
const DOMElement* Enclosing(const DOMElement& element, std::u16string_view name) {
  // The search starts at the element itself, so a batch_unit finds itself; the document node fails
  // the type test and its null parent ends the loop.
  for (const DOMNode* node = &element; node != nullptr; node = node->getParentNode()) {
    if (node->getNodeType() == DOMNode::ELEMENT_NODE && TextOf(node->getNodeName()) == name) {
      return static_cast<const DOMElement*>(node);
    }
  }
  return nullptr;
}

// Checks the elements in document order. The findings about a unit's part say which unit, by
// its place among the `batch_unit` elements, as the run's own warnings do.
class LVocabularyCheck {
public:
  explicit LVocabularyCheck(std::vector<std::u16string>& warnings) : warnings(warnings) {}

  void CheckElement(const DOMElement& element) {
    const std::u16string name = TextOf(element.getTagName());
    if (name == u"batch_unit") {
      // The right side of the assignment is evaluated before operator[] inserts, so size() is read
      // first and the first unit gets 1; the unit's own findings then carry its number.
      unit_numbers[&element] = unit_numbers.size() + 1;
    }
    std::vector<std::u16string> found;
    const LElementRule* rule = RuleOf(name);
    if (rule == nullptr) {
      // An element reached from the document element always has a parent.
      const std::u16string parent = TextOf(element.getParentNode()->getNodeName());
      found.push_back(u"the element " + Quoted(name) + u" in " + Quoted(parent) +
                      u" is unknown and passed over");
    } else if (rule->name != u"batch_units" && Enclosing(element, u"batch_units") == nullptr) {
      found.push_back(u"the element " + Quoted(name) +
                      u" is outside \"batch_units\" and passed over");
    } else {
      CheckAttributes(element, *rule, found);
      if (rule->name == u"extension") {
        CheckExtension(element, found);
      }
    }
    // Elements outside every batch_unit get an empty prefix.
    const std::u16string unit = UnitOf(element);
    for (auto& text : found) {
      warnings.push_back(unit + text);
    }
  }

private:
  // "batch unit 2: " for a part of the second unit; empty outside units.
  std::u16string UnitOf(const DOMElement& element) const {
    // A null from Enclosing is never a key, so it misses the map.
    const auto number = unit_numbers.find(Enclosing(element, u"batch_unit"));
    if (number == unit_numbers.end()) {
      return u"";
    }
    return u"batch unit " + ToText(static_cast<std::int64_t>(number->second)) + u": ";
  }

  std::vector<std::u16string>& warnings;
  // Keyed by element address, so the numbers are valid only while the document lives.
  std::map<const DOMElement*, std::size_t> unit_numbers;
};

} // namespace

// With no document element there is nothing to report.
void CheckSettingsVocabulary(const DOMDocument& document, std::vector<std::u16string>& warnings) {
  const DOMElement* root = document.getDocumentElement();
  if (root == nullptr) {
    return;
  }
  // The document element may have any name; everything below it is the reader's vocabulary.
  // Visited in document order without recursion.
  LVocabularyCheck check(warnings);
  // The document element itself is not checked; its name is free.
  const DOMElement* element = root->getFirstElementChild();
  while (element != nullptr) {
    check.CheckElement(*element);
    // Children come before siblings, giving document order.
    if (const DOMElement* child = element->getFirstElementChild()) {
      element = child;
      continue;
    }
    // Climbs until an ancestor has a next sibling or the root is reached; for root > A > (B, C),
    // after C the climb passes A to the root and the visit ends.
    while (element != root && element->getNextElementSibling() == nullptr) {
      element = static_cast<const DOMElement*>(element->getParentNode());
    }
    element = element == root ? nullptr : element->getNextElementSibling();
  }
}

} // namespace zantor
