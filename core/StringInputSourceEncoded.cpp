/*
 * Serves a UTF-16 text from memory, re-encoded into the encoding that its own XML declaration
 * names. The source reads that name once with DeclaredEncoding when it is built and hands it to
 * its stream. At the first read, the stream encodes the whole text, rewrites its line breaks with
 * NormaliseLineBreaks, and from then on serves the bytes through ServeBytes.
 */
#include "core/StringInputSourceEncoded.h"

#include "platform/Text.h"

namespace zantor {

namespace {

// Writes `units` with every line break (CR LF, LF CR, a lone CR or a lone LF) as the mode says.
template <class Unit>
std::vector<std::uint8_t> NormaliseLineBreaks(const std::basic_string<Unit>& units,
                                              std::int32_t mode) {
  std::vector<std::uint8_t> out;
  // The reserve is twice the size because a lone CR or LF may grow into CR LF.
  out.reserve(units.size() * 2 * sizeof(Unit));
  // Writes a unit low byte first: one byte for an 8-bit unit, and two bytes, little-endian, for a
  // UTF-16 unit.
  const auto put = [&out](Unit unit) {
    for (std::size_t byte = 0; byte < sizeof(Unit); ++byte) {
      out.push_back(static_cast<std::uint8_t>(unit >> (8 * byte)));
    }
  };
  for (std::size_t i = 0; i < units.size(); ++i) {
    const Unit unit = units[i];
    if (unit != Unit('\r') && unit != Unit('\n')) {
      put(unit);
      continue;
    }
    // A CR followed by LF, or an LF followed by CR, is one break, but two equal ones are two
    // breaks. With mode LF, "a CR LF LF b" gives "a LF LF b".
    if (i + 1 < units.size() && (units[i + 1] == Unit('\r') || units[i + 1] == Unit('\n')) &&
        units[i + 1] != unit) {
      ++i;
    }
    // Any mode other than these three writes neither character, so the breaks vanish.
    if (mode == kLineBreakCRLF || mode == kLineBreakCR) {
      put(Unit('\r'));
    }
    if (mode == kLineBreakCRLF || mode == kLineBreakLF) {
      put(Unit('\n'));
    }
  }
  return out;
}

} // namespace

std::u16string DeclaredEncoding(std::u16string_view text) {
  // The first "<?xml" anywhere in the text counts, not only one at the very start.
  const std::size_t start = text.find(u"<?xml");
  const std::size_t end = start == std::u16string_view::npos ? start : text.find(u"?>", start);
  if (end != std::u16string_view::npos) {
    // The declaration is lower-cased up to the "?" of "?>". So encoding="ISO-8859-1" gives
    // "iso-8859-1".
    const std::u16string declaration = ToLowerAscii(text.substr(start, end + 1 - start));
    const std::size_t equals = declaration.find(u"encoding=");
    if (equals != std::u16string::npos) {
      // 9 is the length of "encoding=".
      std::size_t first = equals + 9;
      char16_t terminator = u' ';
      if (first < declaration.size() && declaration[first] == u'"') {
        terminator = u'"';
        ++first;
      }
      // An unquoted value with no space after it, or an empty quoted value, finds nothing here and
      // falls back to UTF-8.
      const std::size_t last = declaration.find(terminator, first);
      if (last != std::u16string::npos && last > first) {
        return declaration.substr(first, last - first);
      }
    }
  }
  return u"UTF-8";
}

LStringInputSource_Encoded::LStringBinInputStream_Encoded::LStringBinInputStream_Encoded(
    std::u16string_view text, std::u16string encoding, std::int32_t line_break_mode)
    : text(text), encoding(std::move(encoding)), line_break_mode(line_break_mode) {}

void LStringInputSource_Encoded::LStringBinInputStream_Encoded::Encode() {
  // Names compare without case because DeclaredEncoding hands them over lower-cased.
  if (EqualsNoCase(encoding, u"UTF-7")) {
    bytes = NormaliseLineBreaks(ToUtf7(text), line_break_mode);
  } else if (EqualsNoCase(encoding, u"UTF-8")) {
    bytes = NormaliseLineBreaks(ToUtf8(text), line_break_mode);
  } else if (EqualsNoCase(encoding, u"UTF-16")) {
    bytes = NormaliseLineBreaks(text, line_break_mode);
  } else {
    // Any other encoding gives an engaged empty buffer. Reads then return 0 at once, and Encode
    // never runs again.
    bytes.emplace();
  }
}

XMLSize_t
LStringInputSource_Encoded::LStringBinInputStream_Encoded::readBytes(XMLByte* const to_fill,
                                                                     const XMLSize_t max_to_read) {
  if (!bytes) {
    Encode();
  }
  return ServeBytes(*bytes, position, to_fill, max_to_read);
}

// The encoding field is declared before the stream field, so it is already set when the stream is
// built from it.
LStringInputSource_Encoded::LStringInputSource_Encoded(std::u16string_view text,
                                                       std::int32_t line_break_mode)
    : encoding(DeclaredEncoding(text)),
      stream(std::make_unique<LStringBinInputStream_Encoded>(text, encoding, line_break_mode)) {}

} // namespace zantor
