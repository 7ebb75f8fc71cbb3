/*
 * Appends XML text to a string held by pointer, tracking the stack of open elements, whether a
 * start tag still lacks its ">", and a count of line ends written. Each element starts on its own
 * line, and an end tag goes on its own line only if a line end was written since its element
 * started. Escaping and UTF-16 to UTF-8 conversion go through a Xerces-C formatter that copies of
 * a writer share, so it is pointed at the current output before each use. Text of white space only
 * that ends in a line break takes the place of the next line end and part of the next indentation.
 */
#include "core/XMLWriter.h"

#include <xercesc/framework/XMLFormatter.hpp>
#include <xercesc/util/XMLChar.hpp>

namespace zantor {

using namespace xercesc;

namespace {
constexpr std::u16string_view kCDataEnd = u"]]>";
} // namespace

// Xerces-C's formatter, writing into whichever output the writer that uses it has now.
class LXMLWriter::LFormatter : public XMLFormatTarget {
public:
  // The formatter writes its UTF-8 bytes to this object, and writeChars appends them to whatever
  // `output` points at, so `output` must be set before any formatting.
  LFormatter() : formatter(u"UTF-8", u"1.0", this) {}

  void writeChars(const XMLByte* const bytes, const XMLSize_t count, XMLFormatter* const) override {
    output->append(reinterpret_cast<const char*>(bytes), count);
  }

  std::string* output = nullptr;
  XMLFormatter formatter;
};

LXMLWriter::LXMLWriter(std::string& output, int level)
    : formatter(std::make_shared<LFormatter>()), output(&output), base_level(level) {}

void LXMLWriter::StartDocument() {
  output->append(R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?>)");
}

void LXMLWriter::EndDocument() {
  while (!open.empty()) {
    EndElement();
  }
  NewLine();
}

void LXMLWriter::StartElement(std::string_view name) {
  CloseStartTag();
  const int level = Level();
  if (text_ended_line) {
    text_ended_line = false;
  } else {
    // An element whose parent is the document element gets a blank line, that is two line ends,
    // before it.
    if (level == 1) {
      NewLine();
    }
    NewLine();
  }
  Indent(level);
  open.push_back({std::string(name), line});
  output->append("<").append(name);
  start_tag_open = true;
}

void LXMLWriter::Attribute(std::string_view name, std::u16string_view value) {
  output->append(" ").append(name).append("=\"");
  Format(value, LEscapes::kAttribute);
  output->append("\"");
}

void LXMLWriter::Text(std::u16string_view text) {
  CloseStartTag();
  text_ended_line = false;
  text_indentation = 0;
  if (XMLChar1_0::isAllSpaces(text.data(), text.size())) {
    auto line_break = text.rfind(u'\n');
    if (line_break == std::u16string_view::npos) {
      line_break = text.rfind(u'\r');
    }
    if (line_break != std::u16string_view::npos) {
      text_ended_line = true;
      // Counts the characters from the last break to the end, the break included; e.g. "\n    "
      // gives 5, and Indent then takes 5 / 2 = 2 levels off the next indentation.
      text_indentation = text.size() - line_break;
    }
  }
  Format(text, LEscapes::kCharacter);
}

void LXMLWriter::CDataSections(std::u16string_view text) {
  CloseStartTag();
  for (;;) {
    const auto end = text.find(kCDataEnd);
    // A section ends after "]]", and the ">" opens the next one; e.g. "a]]>b" is written as
    // "<![CDATA[a]]]]><![CDATA[>b]]>".
    const auto section_end = end == std::u16string_view::npos ? text.size() : end + 2;
    output->append("<![CDATA[");
    Format(text.substr(0, section_end), LEscapes::kNone);
    output->append("]]>");
    if (end == std::u16string_view::npos) {
      return;
    }
    text.remove_prefix(section_end);
  }
}

void LXMLWriter::EndElement() {
  const LOpenElement element = std::move(open.back());
  open.pop_back();
  // Nothing was written since the start tag, so the element closes as an empty tag.
  if (start_tag_open) {
    start_tag_open = false;
    output->append("/>");
    return;
  }
  const int level = Level();
  if (element.start_line != line) {
    if (text_ended_line) {
      text_ended_line = false;
    } else {
      NewLine();
    }
    // Closing the document element (level 0) puts a blank line before its end tag.
    if (level == 0) {
      NewLine();
    }
    Indent(level);
  }
  output->append("</").append(element.name).append(">");
}

void LXMLWriter::CloseStartTag() {
  if (start_tag_open) {
    start_tag_open = false;
    output->append(">");
  }
}

void LXMLWriter::NewLine() {
  ++line;
  output->append("\n");
}

void LXMLWriter::Indent(int level) {
  if (text_indentation != 0) {
    const auto text_levels = static_cast<int>(text_indentation / 2);
    text_indentation = 0;
    level = text_levels < level ? level - text_levels : 0;
  }
  output->append(2 * static_cast<std::size_t>(level), ' ');
}

void LXMLWriter::Format(std::u16string_view text, LEscapes escapes) {
  formatter->output = output;
  // A character that UTF-8 cannot represent is written as a character reference rather than
  // failing.
  formatter->formatter.formatBuf(text.data(), text.size(),
                                 escapes == LEscapes::kAttribute   ? XMLFormatter::AttrEscapes
                                 : escapes == LEscapes::kCharacter ? XMLFormatter::CharEscapes
                                                                   : XMLFormatter::NoEscapes,
                                 XMLFormatter::UnRep_CharRef);
}

} // namespace zantor
