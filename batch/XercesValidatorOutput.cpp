#include "batch/XercesValidatorOutput.h"

#include "batch/ValidationBatchUnit.h"
#include "batch/ValidatorKind.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <algorithm>
#include <string>

namespace zantor {

namespace {

constexpr std::u16string_view kXIncludeNamespace = u"http://www.w3.org/2001/XInclude";
// The log's text grows in blocks of this size, so that a long log is never moved as a whole.
constexpr std::size_t kBlockSize = 1 << 20;

std::u16string_view BooleanText(bool value) {
  return value ? u"true" : u"false";
}

// A text as the log can carry it.
std::u16string LogText(std::u16string_view text) {
  return ReplaceControlCharacters(text, LLineBreaks::kKeep);
}

} // namespace

LXercesValidatorOutput::LXercesValidatorOutput(std::u16string log_path)
    : log_path(std::move(log_path)), writer(piece), copy(this->log_path) {
  Continue([](LXMLWriter& log) {
    log.StartDocument();
    log.StartElement("log");
  });
}

std::u16string LXercesValidatorOutput::SideFilePath(const std::u16string& log_path,
                                                    std::int32_t counter) {
  const std::u16string insertion = u"_files" + ToText(counter);
  const auto name_start =
      log_path.rfind(u'/') == std::u16string::npos ? 0 : log_path.rfind(u'/') + 1;
  const auto dot = log_path.rfind(u'.');
  if (dot == std::u16string::npos || dot <= name_start) {
    return log_path + insertion;
  }
  return log_path.substr(0, dot) + insertion + log_path.substr(dot);
}

template <class Write> bool LXercesValidatorOutput::Continue(Write write) {
  LXMLWriter next = writer;
  piece.clear();
  try {
    write(next);
  } catch (...) {
    return false;
  }
  writer = next;
  if (text.empty() || text.back().size() + piece.size() > kBlockSize) {
    text.emplace_back().reserve(std::max(kBlockSize, piece.size()));
  }
  text.back() += piece;
  return true;
}

bool LXercesValidatorOutput::BeginUnit(const LBatchUnit& unit) {
  const std::u16string next_side_file =
      use_xinclude ? SideFilePath(log_path, side_file_counter) : std::u16string();
  // Attributes in the serialiser's order: by name.
  const bool begun = Continue([&](LXMLWriter& log) {
    if (unit_begun) {
      log.EndElement();
    }
    log.StartElement("batch_unit");
    log.Attribute("time", FormatLocalTime(CurrentTime()));
    if (const LValidationBatchUnit* validation_unit = unit.AsValidationUnit()) {
      log.Attribute("validator", ValidatorKindName(validation_unit->GetValidatorKind()));
    }
    log.StartElement("folder");
    if (const LBatchFolderSettings* settings = unit.GetFolderSettings()) {
      log.Attribute("path", LogText(settings->folder));
      log.Attribute("subfolders", BooleanText(settings->subfolders));
    }
    log.EndElement();
    log.StartElement("xmlspyproject");
    if (const LBatchXMLSpyProjectSettings* settings = unit.GetXMLSpyProjectSettings()) {
      log.Attribute("subfolders", BooleanText(settings->subfolders));
    }
    log.EndElement();
    if (use_xinclude) {
      log.StartElement("xi:include");
      log.Attribute("xmlns:xi", kXIncludeNamespace);
      log.Attribute("encoding", u"UTF-8");
      log.Attribute("href", FileNameOf(next_side_file));
      log.EndElement();
    }
  });
  if (begun) {
    unit_begun = true;
    if (use_xinclude) {
      side_file_path = next_side_file;
      ++side_file_counter;
    }
  }
  return true;
}

void LXercesValidatorOutput::WriteEntry(LXMLWriter& writer,
                                        const LValidateResultEntry& entry) const {
  writer.StartElement("result");
  if (const char16_t* type = EntryTypeName(entry.type)) {
    writer.Attribute("type", type);
  }
  writer.StartElement("position");
  writer.Attribute("col", ToText(entry.column));
  writer.Attribute("line", ToText(entry.line));
  writer.EndElement();
  writer.StartElement("description");
  if (!entry.description.empty()) {
    writer.CDataSections(LogText(entry.description));
  }
  writer.EndElement();
  if (!entry.xpath.empty()) {
    writer.StartElement("xpath");
    writer.Text(LogText(entry.xpath));
    writer.EndElement();
  }
  writer.EndElement();
}

void LXercesValidatorOutput::WriteFile(LXMLWriter& writer, const LValidateResults& results) const {
  // Attributes in the serialiser's order: by name.
  writer.StartElement("file");
  writer.Attribute("done", BooleanText(results.done));
  if (!results.well_formed_only) {
    writer.Attribute("is_schema", BooleanText(results.is_schema));
  }
  writer.Attribute("path", LogText(results.path));
  if (!results.well_formed_only) {
    writer.Attribute("schema_dtd_ref", BooleanText(results.schema_dtd_ref));
  }
  if (!omit_time) {
    writer.Attribute("time", FormatLocalTime(results.time));
  }
  if (results.well_formed_only) {
    writer.Attribute("well_formed", BooleanText(results.well_formed));
  } else {
    writer.Attribute("valid", BooleanText(results.valid));
  }
  writer.StartElement("general");
  writer.Text(LogText(results.general));
  writer.EndElement();
  if (!omit_results && results.GetResultCount() > 0) {
    writer.StartElement("results");
    ForEachResult(
        results, [&](const LValidateResultEntry& entry) { WriteEntry(writer, entry); },
        error_limit);
    writer.EndElement();
  }
  writer.EndElement();
}

bool LXercesValidatorOutput::WriteResult(const LValidateResults& results) {
  if (!unit_begun) {
    return false;
  }
  if (!use_xinclude) {
    return Continue([&](LXMLWriter& log) { WriteFile(log, results); });
  }
  // A side file holds the unit's file elements one after the other, each written on its own.
  std::string element;
  try {
    LXMLWriter side_file(element);
    WriteFile(side_file, results);
  } catch (...) {
    return false;
  }
  // A side file that cannot be written loses this file's element; the run goes on and the batch
  // mode reports it at the end.
  NoteWrite(side_file_path, AppendToFile(side_file_path, element), true);
  return true;
}

std::vector<std::string_view> LXercesValidatorOutput::Blocks() const {
  return {text.begin(), text.end()};
}

std::string LXercesValidatorOutput::Ending(bool with_empty_file) const {
  std::string ending;
  LXMLWriter end = writer;
  end.SetOutput(ending);
  if (with_empty_file) {
    end.StartElement("file");
    end.EndElement();
  }
  end.EndDocument();
  return ending;
}

void LXercesValidatorOutput::Save() {
  if (!unit_begun) {
    return;
  }
  // A copy is a progress snapshot: the writes past the first one put the new text over the
  // copy's old end instead of replacing the file, and wait for no disk.
  NoteWrite(log_path, copy.Write(Blocks(), Ending(true)), false);
}

void LXercesValidatorOutput::NoteWrite(const std::u16string& path, const LFileWrite& write,
                                       bool side_file) {
  if (write.in_place && in_place_reason.empty()) {
    in_place_reason = write.reason;
  }
  if (write.written) {
    return;
  }
  auto failed = std::find_if(failed_writes.begin(), failed_writes.end(),
                             [&](const LFailedWrites& known) { return known.path == path; });
  if (failed == failed_writes.end()) {
    failed = failed_writes.insert(failed_writes.end(), {path, write.reason, 0, side_file});
  }
  ++failed->count;
}

std::string LXercesValidatorOutput::DocumentText() const {
  std::string document;
  for (const std::string_view block : Blocks()) {
    document += block;
  }
  return document + Ending(false);
}

LFileWrite LXercesValidatorOutput::WriteFinalDocument() const {
  const std::string ending = Ending(false);
  std::vector<std::string_view> pieces = Blocks();
  pieces.push_back(ending);
  return WriteFileAtomically(log_path, pieces);
}

} // namespace zantor
