#pragma once

#include "core/StringInputSource.h"

#include <optional>

namespace zantor {

// How LStringInputSource_Encoded writes line breaks.
enum LLineBreakMode : std::int32_t {
  kLineBreakCRLF = 0,
  kLineBreakCR = 1,
  kLineBreakLF = 2,
  // Any other value removes line breaks.
};

// The encoding named by the text's own XML declaration, lower-cased, or "UTF-8" when none is
// found. The reading is the simple one the system has always done: `encoding=` followed directly
// by a double-quoted value, or by a value that runs to the next space.
std::u16string DeclaredEncoding(std::u16string_view text);

// An input source over a UTF-16 text in memory that serves the text in the encoding its own XML
// declaration names (UTF-7, UTF-8 or UTF-16; any other gives an empty stream), with its line
// breaks written as the mode says.
// Carried: no part of the program uses it (the Schematron engine reads the declared encoding with
// DeclaredEncoding and transcodes with Xerces-C); only the tests do.
class LStringInputSource_Encoded : public xercesc::InputSource {
public:
  class LStringBinInputStream_Encoded : public xercesc::BinInputStream {
  public:
    LStringBinInputStream_Encoded(std::u16string_view text, std::u16string encoding,
                                  std::int32_t line_break_mode);

    XMLFilePos curPos() const override { return position; }
    // The whole text is encoded at the first read and then served by copying.
    XMLSize_t readBytes(XMLByte* const to_fill, const XMLSize_t max_to_read) override;
    const XMLCh* getContentType() const override { return nullptr; }

  private:
    void Encode();

    std::u16string text;
    std::optional<std::vector<std::uint8_t>> bytes;
    std::u16string encoding;
    std::uint64_t position = 0;
    std::int32_t line_break_mode = kLineBreakCRLF;
  };

  LStringInputSource_Encoded(std::u16string_view text, std::int32_t line_break_mode);

  // The stream, once: the parser takes it over and deletes it; a second call gives null.
  xercesc::BinInputStream* makeStream() const override { return stream.release(); }
  const XMLCh* getEncoding() const override { return encoding.c_str(); }
  const XMLCh* getPublicId() const override { return u""; }
  const XMLCh* getSystemId() const override { return u""; }
  bool getIssueFatalErrorIfNotFound() const override { return false; }
  void setEncoding(const XMLCh* const) override {}
  void setPublicId(const XMLCh* const) override {}
  void setSystemId(const XMLCh* const) override {}
  void setIssueFatalErrorIfNotFound(const bool) override {}

private:
  // Known from the text at construction, so the source can answer after its stream is gone.
  std::u16string encoding;
  mutable std::unique_ptr<LStringBinInputStream_Encoded> stream;
};

} // namespace zantor
