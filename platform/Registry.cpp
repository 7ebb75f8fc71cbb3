/*
 * Finds the user's registry export file through the environment, reads and parses it once on first
 * use, and answers every key lookup from that parsed copy. ReadRegistryText asks a value's size
 * first, reads that many bytes, then decodes them as UTF-16LE text.
 */
#include "platform/Registry.h"

#include "platform/Console.h"
#include "platform/RegistryFile.h"
#include "platform/Text.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace zantor {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string RegistryFilePath() {
  // An empty variable counts as unset, so the search falls through to the next place.
  if (std::string path = Environment("ZANTOR_REGISTRY"); !path.empty()) {
    return path;
  }
  if (std::string config = Environment("XDG_CONFIG_HOME"); !config.empty()) {
    return config + "/Zantorix/user.reg";
  }
  // With HOME unset as well, the path becomes "/.config/Zantorix/user.reg".
  return Environment("HOME") + "/.config/Zantorix/user.reg";
}

// Read once per process; the program never writes the registry, so the copy stays true. The
// warnings go out here, once, because the registry is the only reader of its file.
const LRegistryFile& UserRegistry() {
  // A function-local static is built once, even with several threads calling, so the warnings are
  // written only once.
  static const LRegistryFile registry = [] {
    const std::string path = RegistryFilePath();
    // A missing or unreadable file yields no bytes; Parse turns that into an empty registry with
    // no warning.
    std::ifstream stream(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(stream)),
                            std::istreambuf_iterator<char>());
    LRegistryFile file = LRegistryFile::Parse(bytes, FromPathBytes(path));
    for (const std::u16string& warning : file.warnings) {
      WriteError(warning);
    }
    return file;
  }();
  return registry;
}

} // namespace

std::unique_ptr<LRegistryKey> OpenUserKey(std::u16string_view path) {
  return UserRegistry().OpenKey(path);
}

std::u16string RegistryDataText(const std::uint8_t* data, std::uint32_t size) {
  std::u16string text;
  // i + 1 < size drops an odd last byte: a size of 5 yields at most two characters.
  for (std::uint32_t i = 0; i + 1 < size; i += 2) {
    const char16_t c = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    if (c == 0) {
      break;
    }
    text += c;
  }
  return text;
}

bool ReadRegistryText(const LRegistryKey& key, std::u16string_view name, std::u16string& text) {
  std::uint32_t size = 0;
  if (!key.QueryValueSize(name, size)) {
    return false;
  }
  // A size of 0 reads nothing; the empty text then returns false.
  std::vector<std::uint8_t> bytes(size);
  if (!key.ReadValue(name, bytes.data(), size)) {
    return false;
  }
  std::u16string value = RegistryDataText(bytes.data(), size);
  // An empty text is treated like a missing value, so callers keep their default.
  if (value.empty()) {
    return false;
  }
  text = std::move(value);
  return true;
}

} // namespace zantor
