#pragma once

#include "platform/Registry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zantor {

struct LRegistryValue {
  LRegistryType type = LRegistryType::kNone;
  std::vector<std::uint8_t> data;
};

// The keys and values of one registry export file, below HKEY_CURRENT_USER. Keys of other roots
// and deletion entries ("[-...]", "=-") are passed over: the program only reads its own user's
// settings and never applies changes.
class LRegistryFile {
public:
  // Reads the text of an export file (UTF-8, or UTF-16LE with its byte order mark as regedit
  // writes it). A line that cannot be read is skipped and noted in `warnings`, which name
  // `file_name` and the line: the first ten lines each, the rest in one count.
  static LRegistryFile Parse(std::string_view bytes, std::u16string_view file_name);

  // A key by its path below HKEY_CURRENT_USER, compared without regard to case; the key keeps a
  // reference to this file. Null when the key does not exist.
  std::unique_ptr<LRegistryKey> OpenKey(std::u16string_view path) const;

  std::vector<std::u16string> warnings;

private:
  using LValues = std::map<std::u16string, LRegistryValue>;
  class LKey;

  LValues& AddKey(std::u16string_view path);
  bool ParseLine(std::u16string_view line, bool& section_ignored, LValues*& current, bool regedit4);

  // Upper-cased key path -> values by upper-cased name.
  std::map<std::u16string, LValues> keys;
};

} // namespace zantor
