#include "core/XMLWriter.h"
#include "core/XercesPlatform.h"
#include "platform/Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

namespace {

using namespace xercesc;

bool IsXmlCharacter(char16_t c) {
  return c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c < 0xD800) ||
         (c >= 0xE000 && c <= 0xFFFD);
}

// Every code unit is a character of XML 1.0 or one half of a surrogate pair.
bool HoldsOnlyXmlCharacters(const std::u16string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      ++i;
    } else if (!IsXmlCharacter(c)) {
      return false;
    }
  }
  return true;
}

// A log document with the text as an attribute, as text and as CDATA sections, written as the log
// writer writes it, is well-formed.
bool LogDocumentCarries(const std::u16string& text) {
  std::string bytes;
  zantor::LXMLWriter writer(bytes);
  writer.StartDocument();
  writer.StartElement("file");
  writer.Attribute("path", text);
  writer.Text(text);
  writer.StartElement("description");
  writer.CDataSections(text);
  writer.EndDocument();
  XercesDOMParser parser;
  const MemBufInputSource input(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(),
                                "log");
  parser.parse(input);
  return parser.getErrorCount() == 0;
}

} // namespace

// Any text that an engine or a file name brings, with its control characters replaced as the log
// writes it, keeps its length, holds only what XML 1.0 can carry, and a log document that holds
// it is written and reads back; replaced as a console line, it also holds no line break or tab.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static zantor::LXercesPlatform platform;
  // Two bytes a code unit (little-endian), so that every surrogate and control character occurs.
  std::u16string text;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  }
  const std::u16string for_log = zantor::ReplaceControlCharacters(text, zantor::LLineBreaks::kKeep);
  const std::u16string for_line =
      zantor::ReplaceControlCharacters(text, zantor::LLineBreaks::kReplace);
  if (for_log.size() != text.size() || !HoldsOnlyXmlCharacters(for_log) ||
      !LogDocumentCarries(for_log) || for_line.size() != text.size() ||
      !HoldsOnlyXmlCharacters(for_line) ||
      for_line.find_first_of(u"\t\n\r") != std::u16string::npos) {
    std::abort();
  }
  return 0;
}
