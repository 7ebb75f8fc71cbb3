/*
 * Builds the XML log of a batch in a Xerces DOM: one batch_unit element per unit, holding its
 * folder and project settings and then one file element per checked file. With XInclude on, file
 * elements are appended to a numbered side file per unit, which the unit includes; otherwise they
 * join the unit, and their text is also kept so that Save can write a snapshot from kept text
 * instead of serialising the whole tree again. Failed writes are counted per path in
 * failed_writes.
 */
#include "batch/XercesValidatorOutput.h"

#include "batch/ValidationBatchUnit.h"
#include "batch/ValidatorKind.h"
#include "core/DOMWriting.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <algorithm>
#include <string>
#include <xercesc/dom/DOMCDATASection.hpp>
#include <xercesc/dom/DOMText.hpp>
#include <xercesc/util/XMLString.hpp>

namespace zantor {

using namespace xercesc;

namespace {

constexpr const char16_t* kXIncludeNamespace = u"http://www.w3.org/2001/XInclude";

const char16_t* BooleanText(bool value) {
  return value ? u"true" : u"false";
}

// Types 0 to 2 have names; any other gives null, and the result then carries no type attribute.
const char16_t* TypeName(std::int32_t type) {
  switch (type) {
  case 0:
    return u"undefined";
  case 1:
    return u"warning";
  case 2:
    return u"error";
  default:
    return nullptr;
  }
}

// A text as the log can carry it.
std::u16string LogText(std::u16string_view text) {
  return ReplaceControlCharacters(text, LLineBreaks::kKeep);
}

} // namespace

std::u16string LXercesValidatorOutput::SideFilePath(const std::u16string& log_path,
                                                    std::int32_t counter) {
  // For "/logs/run.xml" and 3 this gives "/logs/run_files3.xml"; for "/logs/run" or "/a.b/log",
  // where no dot lies inside the file name, the insertion goes at the end, as it does for a name
  // starting with a dot.
  const std::u16string insertion = u"_files" + ToText(counter);
  const auto name_start =
      log_path.rfind(u'/') == std::u16string::npos ? 0 : log_path.rfind(u'/') + 1;
  const auto dot = log_path.rfind(u'.');
  if (dot == std::u16string::npos || dot <= name_start) {
    return log_path + insertion;
  }
  return log_path.substr(0, dot) + insertion + log_path.substr(dot);
}

bool LXercesValidatorOutput::BeginUnit(const LBatchUnit& unit) {
  if (document == nullptr || root_element == nullptr) {
    // Without a document every unit is accepted and nothing is logged.
    return true;
  }
  DOMElement* unit_element = document->createElement(u"batch_unit");
  if ((unit.GetKind() & LBatchUnit::kValidationUnit) != 0) {
    const auto& validation_unit = static_cast<const LValidationBatchUnit&>(unit);
    unit_element->setAttribute(
        u"validator",
        std::u16string(ValidatorKindName(validation_unit.GetValidatorKind())).c_str());
  }
  // The unit's time is written even when omit_time is set, since that flag is read only for files.
  unit_element->setAttribute(u"time", FormatLocalTime(CurrentTime()).c_str());

  DOMElement* folder = document->createElement(u"folder");
  // The folder element is always present; it carries attributes only when the unit has folder
  // settings.
  if (const LBatchFolderSettings* settings = unit.GetFolderSettings()) {
    folder->setAttribute(u"path", LogText(settings->folder).c_str());
    folder->setAttribute(u"subfolders", BooleanText(settings->subfolders));
  }
  unit_element->appendChild(folder);
  DOMElement* project = document->createElement(u"xmlspyproject");
  if (const LBatchXMLSpyProjectSettings* settings = unit.GetXMLSpyProjectSettings()) {
    project->setAttribute(u"subfolders", BooleanText(settings->subfolders));
  }
  unit_element->appendChild(project);
  // Before the unit changes, the finished unit's text, without the empty file marker, joins the
  // text of earlier units, but only when that text could be made.
  if (std::string finished; current_unit != nullptr && CurrentUnitText(false, finished)) {
    finished_units_text += finished;
  }
  current_unit = unit_element;
  current_files_text.clear();

  if (use_xinclude) {
    // The counter rises with each unit, so every unit gets its own side file.
    side_file_path = SideFilePath(log_path, side_file_counter++);
    DOMElement* include = document->createElementNS(kXIncludeNamespace, u"xi:include");
    // Only the file name goes into href; SideFilePath keeps the side file in the log's folder.
    include->setAttribute(u"href", FileNameOf(side_file_path).c_str());
    include->setAttribute(u"encoding", u"UTF-8");
    unit_element->appendChild(include);
  }
  root_element->appendChild(unit_element);
  return true;
}

DOMElement* LXercesValidatorOutput::CreateResultElement(const LValidateResultEntry& entry) const {
  DOMElement* result = document->createElement(u"result");
  if (const char16_t* type = TypeName(entry.type)) {
    result->setAttribute(u"type", type);
  }
  DOMElement* position = document->createElement(u"position");
  position->setAttribute(u"line", ToText(entry.line).c_str());
  position->setAttribute(u"col", ToText(entry.column).c_str());
  result->appendChild(position);
  DOMElement* description = document->createElement(u"description");
  if (!entry.description.empty()) {
    // Xerces-C splits a CDATA section at a "]]>" of its text by dropping those three characters,
    // so such a description goes into sections that end between "]]" and ">".
    const std::u16string text = LogText(entry.description);
    std::size_t start = 0;
    // For "a]]>b" the sections are "a]]" and ">b", which read back as the original text; searching
    // from end + 1 also handles "]]]>".
    for (auto end = text.find(u"]]>"); end != std::u16string::npos;
         end = text.find(u"]]>", end + 1)) {
      description->appendChild(
          document->createCDATASection(text.substr(start, end + 2 - start).c_str()));
      start = end + 2;
    }
    description->appendChild(document->createCDATASection(text.substr(start).c_str()));
  }
  result->appendChild(description);
  if (!entry.xpath.empty()) {
    DOMElement* xpath = document->createElement(u"xpath");
    xpath->appendChild(document->createTextNode(LogText(entry.xpath).c_str()));
    result->appendChild(xpath);
  }
  return result;
}

DOMElement* LXercesValidatorOutput::CreateFileElement(const LValidateResults& results) const {
  DOMElement* file = document->createElement(u"file");
  file->setAttribute(u"path", LogText(results.path).c_str());
  file->setAttribute(u"done", BooleanText(results.done));
  // A well-formedness check logs only well_formed; every other check logs the schema and validity
  // flags instead.
  if (results.well_formed_only) {
    file->setAttribute(u"well_formed", BooleanText(results.well_formed));
  } else {
    file->setAttribute(u"is_schema", BooleanText(results.is_schema));
    file->setAttribute(u"schema_dtd_ref", BooleanText(results.schema_dtd_ref));
    file->setAttribute(u"valid", BooleanText(results.valid));
  }
  if (!omit_time) {
    file->setAttribute(u"time", FormatLocalTime(results.time).c_str());
  }
  DOMElement* general = document->createElement(u"general");
  general->appendChild(document->createTextNode(LogText(results.general).c_str()));
  file->appendChild(general);
  // The results element is left out when results are omitted or there are none.
  if (!omit_results && results.GetResultCount() > 0) {
    DOMElement* list = document->createElement(u"results");
    ForEachResult(
        results,
        [&](const LValidateResultEntry& entry) { list->appendChild(CreateResultElement(entry)); },
        error_limit);
    file->appendChild(list);
  }
  return file;
}

bool LXercesValidatorOutput::WriteResult(const LValidateResults& results) {
  if (current_unit == nullptr) {
    return false;
  }
  DOMElement* file = nullptr;
  // A failure while building the element leaves nothing logged and reports false.
  try {
    file = CreateFileElement(results);
  } catch (...) {
    return false;
  }
  if (!use_xinclude) {
    // The element joins the tree for the final document, and its text is kept for snapshots.
    current_unit->appendChild(file);
    std::string text;
    if (SerializeNode(file, LDeclarationForm::kShort, text)) {
      current_files_text += text;
    }
    return true;
  }
  // Without a side file path the element is only released.
  if (!side_file_path.empty()) {
    std::string bytes;
    // A side file that cannot be written loses this file's element; the run goes on and the
    // batch mode reports it at the end.
    if (SerializeNode(file, LDeclarationForm::kShort, bytes)) {
      NoteWrite(side_file_path, AppendToFile(side_file_path, bytes), true);
    }
  }
  // With XInclude the element never joins the tree, so it is freed once written out, keeping the
  // DOM small.
  file->release();
  return true;
}

bool LXercesValidatorOutput::CurrentUnitText(bool end_with_empty_file, std::string& text) const {
  // Only the unit's own children (folder, project, include), which come before its files, are
  // serialised here; the files' text was kept as they were logged.
  std::string unit_text;
  bool serialized = false;
  try {
    // A shallow copy keeps the unit's attributes; the loop then copies the children that come
    // before the first file.
    auto* unit = static_cast<DOMElement*>(current_unit->cloneNode(false));
    for (DOMNode* child = current_unit->getFirstChild();
         child != nullptr && !XMLString::equals(child->getNodeName(), u"file");
         child = child->getNextSibling()) {
      unit->appendChild(child->cloneNode(true));
    }
    // The empty file element marks the spot where the kept files' text is put back.
    unit->appendChild(document->createElement(u"file"));
    serialized = SerializeNode(unit, LDeclarationForm::kShort, unit_text);
    unit->release();
  } catch (...) {
    // Out of memory while copying (releasing a node allocates, too): no text, like a failed
    // serialisation; the copy is not saved, and the run goes on.
    return false;
  }
  const auto marker = unit_text.rfind("<file/>");
  if (!serialized || marker == std::string::npos) {
    return false;
  }
  const std::string_view empty_file = "<file/>";
  text = unit_text.substr(0, marker) + current_files_text +
         unit_text.substr(end_with_empty_file ? marker : marker + empty_file.size());
  return true;
}

void LXercesValidatorOutput::Save(const std::u16string& path) {
  std::string unit_text;
  if (document == nullptr || current_unit == nullptr || !CurrentUnitText(true, unit_text)) {
    return;
  }
  // The snapshot is put together from kept text: the finished units, then the current unit.
  const std::string copy = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<log>\n" +
                           finished_units_text + unit_text + "\n</log>\n";
  // A copy is a progress snapshot, replaced every twenty files: waiting for the disk each time
  // would cost more than the validation itself.
  NoteWrite(path, WriteFileAtomically(path, copy, LDurability::kSurvivesProcessCrash), false);
}

void LXercesValidatorOutput::NoteWrite(const std::u16string& path, const LFileWrite& write,
                                       bool side_file) {
  // Only the first reason for an in-place write is kept.
  if (write.in_place && in_place_reason.empty()) {
    in_place_reason = write.reason;
  }
  if (write.written) {
    return;
  }
  // One entry per path, however often its writes fail.
  auto failed = std::find_if(failed_writes.begin(), failed_writes.end(),
                             [&](const LFailedWrites& known) { return known.path == path; });
  if (failed == failed_writes.end()) {
    // A new entry starts at 0 and is raised to 1 just below.
    failed = failed_writes.insert(failed_writes.end(), {path, write.reason, 0, side_file});
  }
  ++failed->count;
}

bool LXercesValidatorOutput::DocumentText(std::string& bytes) const {
  return document != nullptr && SerializeNode(document, LDeclarationForm::kStandard, bytes);
}

LFileWrite LXercesValidatorOutput::WriteFinalDocument(const std::u16string& path) const {
  std::string bytes;
  if (!DocumentText(bytes)) {
    // A document that cannot be serialised is reported as a write that did not happen, with a
    // reason text.
    return {false, false, u"The log document could not be serialised"};
  }
  return WriteFileAtomically(path, bytes);
}

} // namespace zantor
