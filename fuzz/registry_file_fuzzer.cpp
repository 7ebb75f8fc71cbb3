/*
 * Any text parses as a registry file, and looking up one key and then the size of one of its
 * values must not crash.
 */
#include "platform/RegistryFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = zantor::LRegistryFile::Parse(
      std::string_view(reinterpret_cast<const char*>(data), size), u"fuzz.reg");
  if (auto key = file.OpenKey(u"Software\\Zantorix")) {
    std::uint32_t size_needed = 0;
    key->QueryValueSize(u"XSVFolder", size_needed);
  }
  return 0;
}
