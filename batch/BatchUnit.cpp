/*
 * Reads one batch unit's settings from its XML element and writes them back as a new `batch_unit`
 * element with the same element and attribute names. Reading takes the first descendant of each
 * settings kind, and writing emits one element per part that is present. The two methods therefore
 * round-trip. Flags are written as "true" or "false", which IsTrueSetting reads back, and it also
 * accepts "1".
 */
#include "batch/BatchUnit.h"

#include "core/DOMLookup.h"
#include "platform/Text.h"

#include <xercesc/dom/DOMText.hpp>

namespace zantor {

using namespace xercesc;

namespace {
const char16_t* BoolText(bool value) {
  return value ? u"true" : u"false";
}
} // namespace

bool IsTrueSetting(std::u16string_view value) {
  return EqualsNoCase(value, u"true") || value == u"1";
}

bool LBatchUnit::ReadFromElement(const DOMElement* element) {
  if (element == nullptr) {
    return false;
  }
  // Only the extension list is reset here; settings whose element is absent keep whatever an
  // earlier read set.
  extensions.clear();
  // The element is looked up among all descendants, not just direct children, and only the first
  // match counts.
  if (const DOMElement* schematron = FirstDescendant(element, u"schematron_settings")) {
    has_schematron_settings = true;
    schematron_settings.schema = AttributeText(schematron, u"schema");
    schematron_settings.pi_name = AttributeText(schematron, u"pi_name");
  }
  if (const DOMElement* folder = FirstDescendant(element, u"folder_settings")) {
    folder_settings = std::make_unique<LBatchFolderSettings>();
    folder_settings->folder = AttributeText(folder, u"folder");
    // "TRUE" or "1" give true; any other text, including empty text, gives false.
    folder_settings->subfolders = IsTrueSetting(AttributeText(folder, u"subfolders"));
  }
  if (const DOMElement* project = FirstDescendant(element, u"spyproject_settings")) {
    xmlspy_project_settings = std::make_unique<LBatchXMLSpyProjectSettings>();
    xmlspy_project_settings->starting_path = AttributeText(project, u"starting_path");
    xmlspy_project_settings->subfolders = IsTrueSetting(AttributeText(project, u"subfolders"));
  }
  if (const DOMElement* list = FirstDescendant(element, u"file_extensions")) {
    ForEachDescendant(list, u"extension", [&](const DOMElement* extension) {
      // Only the first child node's value is taken, so `<extension/>` adds an empty string rather
      // than being skipped.
      const DOMNode* first = extension->getFirstChild();
      const XMLCh* value = first != nullptr ? first->getNodeValue() : nullptr;
      extensions.emplace_back(value != nullptr ? value : u"");
    });
  }
  return true;
}

DOMElement* LBatchUnit::WriteToDocument(DOMDocument* document) const {
  if (document == nullptr) {
    return nullptr;
  }
  DOMElement* unit = document->createElement(u"batch_unit");
  // Reading sets this flag whenever the element exists, so writing only when it is set keeps the
  // round trip exact.
  if (has_schematron_settings) {
    DOMElement* schematron = document->createElement(u"schematron_settings");
    schematron->setAttribute(u"schema", schematron_settings.schema.c_str());
    schematron->setAttribute(u"pi_name", schematron_settings.pi_name.c_str());
    unit->appendChild(schematron);
  }
  if (folder_settings) {
    DOMElement* folder = document->createElement(u"folder_settings");
    folder->setAttribute(u"folder", folder_settings->folder.c_str());
    folder->setAttribute(u"subfolders", BoolText(folder_settings->subfolders));
    unit->appendChild(folder);
  }
  if (xmlspy_project_settings) {
    DOMElement* project = document->createElement(u"spyproject_settings");
    project->setAttribute(u"starting_path", xmlspy_project_settings->starting_path.c_str());
    project->setAttribute(u"subfolders", BoolText(xmlspy_project_settings->subfolders));
    unit->appendChild(project);
  }
  // Always written, even when empty, and an empty list reads back as no extensions.
  DOMElement* list = document->createElement(u"file_extensions");
  for (const std::u16string& extension : extensions) {
    DOMElement* item = document->createElement(u"extension");
    item->appendChild(document->createTextNode(extension.c_str()));
    list->appendChild(item);
  }
  unit->appendChild(list);
  return unit;
}

} // namespace zantor
