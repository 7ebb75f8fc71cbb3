#include "batch/BatchSettings.h"

#include "batch/SAXBatchSettingsErrorHandler.h"
#include "batch/SettingsVocabulary.h"
#include "batch/ValidationBatchUnit.h"
#include "core/DOMLookup.h"
#include "core/GuardedParser.h"
#include "platform/Directory.h"
#include "platform/Text.h"
#include "tasks/TaskEngine.h"

#include <algorithm>
#include <climits>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

namespace zantor {

using namespace xercesc;

namespace {

// Every name lookup walks the subtree below the element it starts from, and a nested
// `batch_units` or `batch_unit` is read once for each enclosing one. Real settings documents are
// five levels deep; a bound on the depth keeps the time and the number of units read linear in
// the size of a hostile document. A deeper document is not read.
constexpr int kMaxSettingsDepth = 24;

bool DeeperThan(const DOMNode* root, int limit) {
  int depth = 0;
  const DOMNode* node = root;
  while (node != nullptr) {
    if (const DOMNode* child = node->getFirstChild()) {
      if (++depth > limit) {
        return true;
      }
      node = child;
      continue;
    }
    while (node != root && node->getNextSibling() == nullptr) {
      node = node->getParentNode();
      --depth;
    }
    node = node == root ? nullptr : node->getNextSibling();
  }
  return false;
}

void ReadBool(const DOMElement* element, const char16_t* name, bool& field) {
  const std::u16string value = AttributeText(element, name);
  if (!value.empty()) {
    field = IsTrueSetting(value);
  }
}

// The C library's wcstol as the original platform has it: long is 32 bits wide there, so values
// out of range saturate at the 32-bit bounds.
void ReadInteger(const DOMElement* element, const char16_t* name, std::int32_t& field) {
  const std::u16string value = AttributeText(element, name);
  if (!value.empty()) {
    const long number = ParseLong(value);
    field = static_cast<std::int32_t>(std::clamp<long>(number, INT32_MIN, INT32_MAX));
  }
}

} // namespace

bool LBatchSettings::Load(const std::u16string& path) {
  ClearUnits();
  warnings.clear();
  // A folder, pipe or device is no settings document; a pipe could wait for ever, and Xerces-C
  // loses memory on a folder.
  if (NamesNonRegularFile(path)) {
    return false;
  }
  // The reader is lenient about what a document holds, not about whether it is one: a document
  // cut short would run the units read so far as if they were all.
  try {
    if (DOMImplementationRegistry::getDOMImplementation(u"LS") == nullptr) {
      return false;
    }
    SAXBatchSettingsErrorHandler error_handler;
    LGuardedDOMParser parser;
    parser.setErrorHandler(&error_handler);
    parser.resetDocumentPool();
    parser.parse(path.c_str());
    const DOMDocument* document = parser.getDocument();
    if (error_handler.fatal_error_seen || document == nullptr ||
        DeeperThan(document, kMaxSettingsDepth)) {
      return false;
    }
    ReadDocument(document);
  } catch (const XMLException&) {
    return false;
  } catch (const DOMException&) {
    return false;
  } catch (const OutOfMemoryException&) {
    return false;
  }
  return true;
}

void LBatchSettings::ReadDocument(const DOMDocument* document) {
  ForEachDescendant(document, u"batch_units",
                    [this](const DOMElement* batch_units) { ReadBatchUnits(batch_units); });
  CheckSettingsVocabulary(*document, warnings);
}

void LBatchSettings::ReadBatchUnits(const DOMElement* batch_units) {
  if (const DOMElement* log_document = FirstDescendant(batch_units, u"log_document")) {
    log_document_path = AttributeText(log_document, u"path");
    if (const DOMElement* task = FirstDescendant(log_document, u"task")) {
      SetLogTask(CreateTask(task));
      if (log_task) {
        log_task->ReadFromElement(task);
      }
    }
  }
  if (const DOMElement* options = FirstDescendant(batch_units, u"options")) {
    ReadOptions(options);
  }
  ForEachDescendant(batch_units, u"batch_unit", [this](const DOMElement* element) {
    std::unique_ptr<LBatchUnit> unit;
    if (EqualsNoCase(AttributeText(element, u"type"), u"validation")) {
      unit = std::make_unique<LValidationBatchUnit>();
    } else {
      unit = std::make_unique<LBatchUnit>();
    }
    unit->ReadFromElement(element);
    AddUnit(std::move(unit));
  });
}

void LBatchSettings::ReadOptions(const DOMElement* options) {
  ReadBool(options, u"close_xmlspy", close_xmlspy);
  ReadBool(options, u"close_logdoc", close_logdoc);
  ReadBool(options, u"save_logdoc", save_logdoc);
  ReadBool(options, u"log_valid", log_valid);
  ReadBool(options, u"omit_time", omit_time);
  ReadBool(options, u"omit_results", omit_results);
  ReadBool(options, u"log_use_xinclude", log_use_xinclude);
  ReadBool(options, u"cache_grammars", cache_grammars);
  ReadBool(options, u"notify_finish", notify_finish);
  ReadInteger(options, u"timeout", timeout);
  ReadInteger(options, u"error_limit", error_limit);
  ReadBool(options, u"run_as_test", run_as_test);
  ReadBool(options, u"exit_on_failure", exit_on_failure);
}

void LBatchSettings::AddUnit(std::unique_ptr<LBatchUnit> unit) {
  if (unit) {
    units.push_back(std::move(unit));
  }
}

} // namespace zantor
