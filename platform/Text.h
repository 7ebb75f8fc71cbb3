#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Texts are UTF-16 throughout the program (Xerces-C's XMLCh is char16_t); the operating system,
// the console and outside programs speak UTF-8. These are the only conversions between the two.
namespace zantor {

std::string ToUtf8(std::u16string_view text);
// UTF-7 (the code page 65000 of the original platform): letters, digits, '(),-./:? space, tab,
// CR and LF stand for themselves, "+" becomes "+-", every other run of characters is the base64
// of its UTF-16 big-endian units between "+" and an explicit "-".
// Carried: only the carried encoded input source (core/StringInputSourceEncoded.h) writes UTF-7.
std::string ToUtf7(std::u16string_view text);
// Invalid UTF-8 sequences become U+FFFD, so bytes of any origin give a readable text.
std::u16string FromUtf8(std::string_view bytes);

// File names on Linux are bytes, not always UTF-8 ones. A path travels through the program as
// UTF-16 text like any other, and these two are the conversions at the operating-system seam
// that keep it whole: every byte of a path that is no part of valid UTF-8 becomes the lone
// surrogate U+DC80 to U+DCFF of its value (as Python's "surrogateescape" does), and turns back
// into that byte on the way out. Valid UTF-8, and so every path that could be written in XML,
// converts as with FromUtf8 and ToUtf8. A lone surrogate is no character: the console and the
// log show U+FFFD for it (ToUtf8, ReplaceControlCharacters), as for any name that is not UTF-8.
std::u16string FromPathBytes(std::string_view bytes);
std::string ToPathBytes(std::u16string_view path);

// Letter case is folded for ASCII letters only: every text compared without regard to case here
// (file extensions, option values, engine and scheme names) is ASCII by definition.
std::u16string ToUpperAscii(std::u16string_view text);
std::u16string ToLowerAscii(std::u16string_view text);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix);

std::u16string ToText(std::int64_t number);

enum class LLineBreaks { kKeep, kReplace };

// A file name or an engine's message may hold control characters or unpaired surrogates. XML 1.0
// cannot carry most of them (its serializer refuses the whole log for one), and on the console a
// line end breaks a line into two and an escape sequence reaches the terminal as a command. Each
// becomes U+FFFD: the control characters (C0, DEL, C1), with tab, line feed and carriage return
// kept when `line_breaks` says so, unpaired surrogates, and the non-characters U+FFFE and U+FFFF.
std::u16string ReplaceControlCharacters(std::u16string_view text, LLineBreaks line_breaks);

// The value of a hexadecimal digit (either letter case), -1 for any other character.
int HexDigitValue(char16_t c);

// The text between double quotes, as messages name a value the user wrote.
std::u16string Quoted(std::u16string_view text);

// A text handed over as a zero-terminated pointer (Xerces-C's XMLCh*), empty for null.
inline std::u16string TextOf(const char16_t* text) {
  return text != nullptr ? text : u"";
}

// The C library's wcstol in base 10: leading blanks and a sign, digits up to the first
// non-digit, 0 when there are none; out-of-range values saturate as strtol's do.
long ParseLong(std::u16string_view text);

} // namespace zantor
