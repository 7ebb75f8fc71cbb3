/*
 * Converts between the program's UTF-16 text and UTF-8 or UTF-7 bytes, folds ASCII case and parses
 * decimal numbers. Utf8Of and Utf16Of do the actual conversions. The UTF-8 pair calls them with
 * escaping off and the path pair with escaping on, so a path byte that is not valid UTF-8 survives
 * the round trip as a lone surrogate from U+DC80 to U+DCFF. When input is invalid, both decoders
 * replace only the smallest bad piece with U+FFFD or the escape, and they never fail.
 */
#include "platform/Text.h"

#include <climits>

namespace zantor {

namespace {

// The lone surrogates that stand for the bytes 0x80 to 0xFF of a path that are no valid UTF-8.
constexpr char16_t kEscapedByte = 0xDC00;

bool IsEscapedByte(char16_t c) {
  // Only bytes 0x80 to 0xFF are escaped, since a byte below 0x80 always decodes as itself.
  return c >= kEscapedByte + 0x80 && c <= kEscapedByte + 0xFF;
}

// UTF-8 of `text`; a lone surrogate becomes its escaped byte with `escaped_bytes`, else U+FFFD.
std::string Utf8Of(std::u16string_view text, bool escaped_bytes) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // A high surrogate followed by a low one forms one code point. For example, D83D DE00 gives
      // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (escaped_bytes && IsEscapedByte(text[i])) {
      out += static_cast<char>(text[i] - kEscapedByte);
      continue;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// UTF-16 of `bytes`; each byte that is no part of a valid sequence becomes U+FFFD, or with
// `escaped_bytes` its escape.
std::u16string Utf16Of(std::string_view bytes, bool escaped_bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    // The high bits of the lead byte fix the length. A continuation byte 10xxxxxx, or a lead of F8
    // or above, gives 0.
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    char32_t c = length == 1   ? lead
                 : length == 2 ? (lead & 0x1F)
                 : length == 3 ? (lead & 0x0F)
                               : (lead & 0x07);
    bool ok = length > 0 && i + length <= bytes.size();
    for (int k = 1; ok && k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      ok = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms and encoded surrogates are invalid too, so that no two byte strings give
    // the same text.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, which is below kSmallest[2] = 0x80, so it is rejected. kSmallest is
    // indexed only when ok is true, so length is always 2 to 4 there.
    if (ok && (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) {
      ok = false;
    }
    if (!ok) {
      // Only the lead byte is consumed, and the next byte is examined again as a lead. So E2 28 A1
      // gives the escape (or U+FFFD), then '(', then the escape (or U+FFFD).
      out += escaped_bytes ? static_cast<char16_t>(kEscapedByte + lead) : u'\uFFFD';
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i += length;
  }
  return out;
}

bool IsUtf7Direct(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
         std::u16string_view(u"'(),-./:? \t\r\n").find(c) != std::u16string_view::npos;
}
} // namespace

std::string ToUtf7(std::u16string_view text) {
  static constexpr char kBase64[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (IsUtf7Direct(text[i])) {
      out += static_cast<char>(text[i++]);
      continue;
    }
    if (text[i] == u'+') {
      out += "+-";
      ++i;
      continue;
    }
    out += '+';
    std::uint32_t bits = 0;
    int bit_count = 0;
    for (; i < text.size() && !IsUtf7Direct(text[i]); ++i) {
      // Only the low bit_count + 16 bits matter (at most 21), so bits dropping off the top of the
      // 32-bit value do no harm. For U+00E9 the run is 0x00E9: the sextets 000000 'A' and 001110
      // 'O' are written here, then the last four bits 1001 are padded to 100100 'k', giving
      // "+AOk-".
      bits = bits << 16 | text[i];
      bit_count += 16;
      while (bit_count >= 6) {
        bit_count -= 6;
        out += kBase64[(bits >> bit_count) & 0x3F];
      }
    }
    if (bit_count > 0) {
      out += kBase64[(bits << (6 - bit_count)) & 0x3F];
    }
    out += '-';
  }
  return out;
}

std::string ToUtf8(std::u16string_view text) {
  return Utf8Of(text, false);
}

std::u16string FromUtf8(std::string_view bytes) {
  return Utf16Of(bytes, false);
}

std::u16string FromPathBytes(std::string_view bytes) {
  return Utf16Of(bytes, true);
}

std::string ToPathBytes(std::u16string_view path) {
  return Utf8Of(path, true);
}

namespace {
char16_t UpperAscii(char16_t c) {
  // 32 is the distance between 'A' and 'a' in ASCII; every other character, including non-ASCII
  // letters, passes through unchanged.
  return c >= u'a' && c <= u'z' ? c - 32 : c;
}
char16_t LowerAscii(char16_t c) {
  return c >= u'A' && c <= u'Z' ? c + 32 : c;
}
} // namespace

std::u16string ToUpperAscii(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) {
    c = UpperAscii(c);
  }
  return out;
}

std::u16string ToLowerAscii(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) {
    c = LowerAscii(c);
  }
  return out;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  // Folding never changes the length, so texts of different sizes can never be equal.
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) {
      return false;
    }
  }
  return true;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

int HexDigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') {
    return c - u'0';
  }
  if (c >= u'a' && c <= u'f') {
    return c - u'a' + 10;
  }
  if (c >= u'A' && c <= u'F') {
    return c - u'A' + 10;
  }
  return -1;
}

std::u16string Quoted(std::u16string_view text) {
  return u"\"" + std::u16string(text) + u"\"";
}

std::u16string ToText(std::int64_t number) {
  const std::string digits = std::to_string(number);
  // to_string gives only ASCII digits and '-', so widening each char gives the same characters.
  return std::u16string(digits.begin(), digits.end());
}

std::u16string ReplaceControlCharacters(std::u16string_view text, LLineBreaks line_breaks) {
  std::u16string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char16_t c = out[i];
    const bool line_break = c == u'\t' || c == u'\n' || c == u'\r';
    // A valid surrogate pair is skipped as a whole, so only unpaired surrogates reach the U+FFFD
    // test.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < out.size() && out[i + 1] >= 0xDC00 &&
        out[i + 1] <= 0xDFFF) {
      ++i;
    } else if (line_break ? line_breaks == LLineBreaks::kReplace
                          : c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0xD800 && c <= 0xDFFF) ||
                                c >= 0xFFFE) {
      out[i] = 0xFFFD;
    }
  }
  return out;
}

long ParseLong(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  unsigned long long value = 0;
  // The magnitude of LONG_MIN is one more than LONG_MAX, so a negative number may go one step
  // further; the unsigned type can hold both limits.
  const unsigned long long limit = negative ? -static_cast<unsigned long long>(LONG_MIN) : LONG_MAX;
  bool saturated = false;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    const unsigned digit = text[i] - u'0';
    // Tested before the step, so the accumulator never wraps back into range.
    if (saturated || value > (limit - digit) / 10) {
      saturated = true;
      continue;
    }
    value = value * 10 + digit;
  }
  if (saturated) {
    return negative ? LONG_MIN : LONG_MAX;
  }
  if (!negative || value == 0) {
    return static_cast<long>(value);
  }
  // Subtracting 1 before negating keeps the magnitude of LONG_MIN, which long cannot hold, out of
  // the signed type. With a 64-bit long, 2^63 becomes -(2^63 - 1) - 1.
  return -static_cast<long>(value - 1) - 1;
}

} // namespace zantor
