/*
 * Parses a registry export into a map from uppercased key paths to maps from uppercased value
 * names to typed raw bytes, and serves read-only keys over it. Parse decodes the file, splits it
 * into lines, checks the header, joins continued lines and passes each line to ParseLine.
 * ParseLine tracks the current section through section_ignored and current, and ParseData turns a
 * value's right-hand side into its bytes. An LKey holds a reference to its LRegistryFile and looks
 * values up on each call, so the file must outlive every key it hands out.
 */
#include "platform/RegistryFile.h"

#include "platform/Text.h"

#include <cstring>

namespace zantor {

namespace {

// A damaged or foreign file can hold millions of unreadable lines: one warning each would bury
// the run's own output, so the rest are only counted.
constexpr std::size_t kWarningsPerFile = 10;

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  // A trailing '\r' is stripped so that CRLF files compare like LF files.
  while (!text.empty() && (IsBlank(text.back()) || text.back() == u'\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// The file's text: UTF-16LE after its byte order mark, otherwise UTF-8 (with or without one).
std::u16string DecodeFile(std::string_view bytes) {
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // An odd final byte after a UTF-16LE byte order mark is dropped.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      text += static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                    static_cast<std::uint8_t>(bytes[i + 1]) << 8);
    }
    return text;
  }
  // The UTF-8 byte order mark is removed, because otherwise the header comparison would fail.
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
  }
  return FromUtf8(bytes);
}

std::vector<std::uint8_t> ToUtf16LE(std::u16string_view text) {
  std::vector<std::uint8_t> data;
  data.reserve(text.size() * 2);
  for (char16_t c : text) {
    data.push_back(static_cast<std::uint8_t>(c & 0xFF));
    data.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return data;
}

// 1 to `max_digits` hex digits and nothing else.
bool ParseHex(std::u16string_view text, std::size_t max_digits, std::uint32_t& value) {
  // At most 8 digits keeps the value within 32 bits: "100000000" is rejected, not wrapped.
  if (text.empty() || text.size() > max_digits) {
    return false;
  }
  value = 0;
  for (char16_t c : text) {
    const int digit = HexDigitValue(c);
    if (digit < 0) {
      return false;
    }
    // For example, "1f" gives 0x1F = 31.
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return true;
}

// A double-quoted text with the \\ and \" escapes, from the front of `text`; `text` keeps what
// follows the closing quote. Any other backslash stays as written, as a hand-written path
// ("C:\data") means it.
bool TakeQuoted(std::u16string_view& text, std::u16string& out) {
  if (text.empty() || text.front() != u'"') {
    return false;
  }
  out.clear();
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'"') {
      text.remove_prefix(i + 1);
      return true;
    }
    if (c == u'\\' && i + 1 < text.size() && (text[i + 1] == u'\\' || text[i + 1] == u'"')) {
      ++i;
    }
    out += text[i];
  }
  // Without a closing quote the function fails, and `text` is left as it was.
  return false;
}

// "01,ab,..." (possibly empty) into bytes.
bool ParseHexList(std::u16string_view text, std::vector<std::uint8_t>& data) {
  text = Trim(text);
  while (!text.empty()) {
    const std::size_t comma = text.find(u',');
    std::uint32_t byte = 0;
    if (!ParseHex(Trim(text.substr(0, comma)), 2, byte)) {
      return false;
    }
    data.push_back(static_cast<std::uint8_t>(byte));
    if (comma == std::u16string_view::npos) {
      break;
    }
    text.remove_prefix(comma + 1);
    // A trailing comma makes the list fail: "01," is rejected, while "01, ab" gives {0x01, 0xAB}
    // and an empty list gives no bytes.
    if (Trim(text).empty()) {
      return false;
    }
  }
  return true;
}

bool ParseData(std::u16string_view text, bool regedit4, LRegistryValue& value) {
  std::u16string string;
  if (TakeQuoted(text, string)) {
    // Anything after the closing quote makes the line unreadable.
    if (!Trim(text).empty()) {
      return false;
    }
    value.type = LRegistryType::kString;
    value.data = ToUtf16LE(string);
    // A REG_SZ keeps its terminating zero character as two zero bytes.
    value.data.insert(value.data.end(), {0, 0});
    return true;
  }
  if (StartsWithNoCase(text, u"dword:")) {
    std::uint32_t number = 0;
    if (!ParseHex(Trim(text.substr(6)), 8, number)) {
      return false;
    }
    value.type = LRegistryType::kDword;
    // Stored little-endian: dword:00000102 becomes the bytes 02 01 00 00.
    value.data = {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
                  static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 24)};
    return true;
  }
  std::uint32_t type = static_cast<std::uint32_t>(LRegistryType::kBinary);
  if (StartsWithNoCase(text, u"hex(")) {
    const std::size_t close = text.find(u"):");
    if (close == std::u16string_view::npos || !ParseHex(text.substr(4, close - 4), 8, type)) {
      return false;
    }
    text.remove_prefix(close + 2);
  } else if (StartsWithNoCase(text, u"hex:")) {
    text.remove_prefix(4);
  } else {
    return false;
  }
  // Any type number of up to 8 hex digits is kept, including ones that LRegistryType does not
  // name.
  value.type = static_cast<LRegistryType>(type);
  if (!ParseHexList(text, value.data)) {
    return false;
  }
  // REGEDIT4 files hold the texts of these types in the narrow code page; the registry keeps
  // them as UTF-16, as an import on the original platform converts them.
  if (regedit4 &&
      (value.type == LRegistryType::kString || value.type == LRegistryType::kExpandString ||
       value.type == LRegistryType::kMultiString)) {
    // The bytes are read as UTF-8 and re-encoded as UTF-16LE.
    value.data = ToUtf16LE(FromUtf8(
        std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size())));
  }
  return true;
}

} // namespace

class LRegistryFile::LKey : public LRegistryKey {
public:
  LKey(const LRegistryFile& file, std::u16string path) : file(file), path(std::move(path)) {}

  bool QueryValueSize(std::u16string_view name, std::uint32_t& size) const override {
    const LRegistryValue* value = Find(name);
    if (value == nullptr) {
      return false;
    }
    size = static_cast<std::uint32_t>(value->data.size());
    return true;
  }

  bool ReadValue(std::u16string_view name, void* buffer, std::uint32_t& size) const override {
    const LRegistryValue* value = Find(name);
    if (value == nullptr) {
      return false;
    }
    const std::uint32_t room = size;
    size = static_cast<std::uint32_t>(value->data.size());
    // On failure `size` already holds the room needed, so a caller can grow its buffer and retry.
    if (size > room) {
      return false;
    }
    if (size != 0) {
      std::memcpy(buffer, value->data.data(), size);
    }
    return true;
  }

  std::unique_ptr<LRegistryKey> OpenSubKey(std::u16string_view subkey) const override {
    std::u16string full = path;
    // A backslash is added only between two non-empty parts, so an empty subkey reopens the same
    // key.
    if (!full.empty() && !subkey.empty()) {
      full += u'\\';
    }
    full += subkey;
    return file.OpenKey(full);
  }

private:
  const LRegistryValue* Find(std::u16string_view name) const {
    const auto key = file.keys.find(path);
    if (key == file.keys.end()) {
      return nullptr;
    }
    // Names are stored uppercased in ASCII, so "Path" and "PATH" find the same value.
    const auto value = key->second.find(ToUpperAscii(name));
    return value == key->second.end() ? nullptr : &value->second;
  }

  const LRegistryFile& file;
  std::u16string path;
};

std::unique_ptr<LRegistryKey> LRegistryFile::OpenKey(std::u16string_view path) const {
  std::u16string upper = ToUpperAscii(path);
  // The empty path is the root, and it always opens.
  if (!upper.empty() && keys.find(upper) == keys.end()) {
    // A key's parents exist as well, as they do in a registry. They are found through the keys
    // below them rather than stored: storing every parent of a deep key costs its depth squared.
    const std::u16string below = upper + u'\\';
    // The first stored key at or after "A\" begins with it exactly when some key below "A" exists.
    // Such a key opens, but Find finds no values in it.
    const auto next = keys.lower_bound(below);
    if (next == keys.end() || !next->first.starts_with(below)) {
      return nullptr;
    }
  }
  return std::make_unique<LKey>(*this, std::move(upper));
}

LRegistryFile::LValues& LRegistryFile::AddKey(std::u16string_view path) {
  // Creating the entry on first use lets a section that appears twice merge into one key.
  return keys[ToUpperAscii(path)];
}

bool LRegistryFile::ParseLine(std::u16string_view line, bool& section_ignored, LValues*& current,
                              bool regedit4) {
  // Parse passes only non-empty lines, so front() is valid here.
  if (line.front() == u'[') {
    if (line.back() != u']') {
      return false;
    }
    const std::u16string_view path = line.substr(1, line.size() - 2);
    const std::u16string_view root = path.substr(0, path.find(u'\\'));
    // Sections under any other root, including a "[-…]" deletion line, are skipped together with
    // their values and raise no warning. "[HKEY_CURRENT_USER]" alone maps to the root key "".
    section_ignored = !EqualsNoCase(root, u"HKEY_CURRENT_USER");
    current =
        section_ignored ? nullptr : &AddKey(path.substr(std::min(path.size(), root.size() + 1)));
    return true;
  }
  if (section_ignored) {
    return true;
  }
  std::u16string name;
  // "@" is the default value, whose name is empty.
  if (line.front() == u'@') {
    line.remove_prefix(1);
  } else if (!TakeQuoted(line, name)) {
    return false;
  }
  line = Trim(line);
  // A value line before any section leaves current null and is reported as unreadable.
  if (current == nullptr || line.empty() || line.front() != u'=') {
    return false;
  }
  line = Trim(line.substr(1));
  // A "-" (deletion) value is accepted and stores nothing, so an earlier value of that name stays.
  if (line == u"-") {
    return true;
  }
  LRegistryValue value;
  if (!ParseData(line, regedit4, value)) {
    return false;
  }
  (*current)[ToUpperAscii(name)] = std::move(value);
  return true;
}

LRegistryFile LRegistryFile::Parse(std::string_view bytes, std::u16string_view file_name) {
  LRegistryFile file;
  const std::u16string text = DecodeFile(bytes);
  std::vector<std::u16string_view> lines;
  // Using <= yields one empty line for empty text and a final empty line after a trailing "\n", so
  // lines[0] always exists.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find(u'\n', start), text.size());
    lines.push_back(std::u16string_view(text).substr(start, end - start));
    start = end + 1;
  }
  std::int64_t unreported = 0;
  const auto warn = [&](std::size_t index) {
    // After ten warnings, further unreadable lines are only counted.
    if (file.warnings.size() == kWarningsPerFile) {
      ++unreported;
      return;
    }
    file.warnings.push_back(u"Warning: " + std::u16string(file_name) + u", line " +
                            ToText(static_cast<std::int64_t>(index + 1)) +
                            u": the line cannot be read and is skipped.");
  };
  const std::u16string_view first = Trim(lines[0]);
  // The header is compared after trimming and with regard to case.
  const bool regedit4 = first == u"REGEDIT4";
  if (!regedit4 && first != u"Windows Registry Editor Version 5.00") {
    // An empty or blank file is an empty registry and raises no warning.
    if (!Trim(text).empty()) {
      warn(0); // not a registry export: nothing of it is taken
    }
    return file;
  }
  bool section_ignored = false;
  LValues* current = nullptr;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // A continued entry is reported at the line where it began.
    const std::size_t first_index = i;
    std::u16string line(Trim(lines[i]));
    // Long hex lists go on over several lines, each but the last ending in ",\".
    while (line.ends_with(u",\\") && i + 1 < lines.size()) {
      // Only the backslash is dropped, so "01,\" followed by "02" joins to "01,02". A continuation
      // on the last line keeps its backslash and then fails to parse.
      line.pop_back();
      line += Trim(lines[++i]);
    }
    // Lines beginning with ';' are comments.
    if (line.empty() || line.front() == u';') {
      continue;
    }
    if (!file.ParseLine(line, section_ignored, current, regedit4)) {
      warn(first_index);
    }
  }
  if (unreported > 0) {
    file.warnings.push_back(u"Warning: " + std::u16string(file_name) + u": " + ToText(unreported) +
                            u" more lines cannot be read and are skipped.");
  }
  return file;
}

} // namespace zantor
