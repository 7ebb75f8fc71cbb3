#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// HKEY_CURRENT_USER, read only, kept as one registry export file ("Windows Registry Editor
// Version 5.00" or "REGEDIT4"): $ZANTOR_REGISTRY, else $XDG_CONFIG_HOME/Zantorix/user.reg
// ($HOME/.config/Zantorix/user.reg). A missing file is an empty registry. Every value keeps its
// type and raw bytes (a REG_SZ is UTF-16LE with its terminating zero), so the readers' rules
// work on the same bytes as they would on the original platform.
namespace zantor {

enum class LRegistryType : std::uint32_t {
  kNone = 0,
  kString = 1,       // REG_SZ
  kExpandString = 2, // REG_EXPAND_SZ, hex(2):
  kBinary = 3,       // REG_BINARY, hex:
  kDword = 4,        // REG_DWORD, dword:
  kMultiString = 7,  // REG_MULTI_SZ, hex(7):
  kQword = 11,       // REG_QWORD, hex(b):
};

class LRegistryKey {
public:
  virtual ~LRegistryKey() = default;
  // The size in bytes of a value's data; false when the value does not exist. The empty name is
  // the key's default value ("@").
  virtual bool QueryValueSize(std::u16string_view name, std::uint32_t& size) const = 0;
  // Copies the value's data into `buffer` of `size` bytes and sets `size` to the data's length;
  // false when the value does not exist or its data is longer than `size` (then `size` is the
  // room needed and nothing is copied).
  virtual bool ReadValue(std::u16string_view name, void* buffer, std::uint32_t& size) const = 0;
  // A subkey by its relative path ("A\\B"); null when it does not exist.
  virtual std::unique_ptr<LRegistryKey> OpenSubKey(std::u16string_view path) const = 0;
};

// A key of HKEY_CURRENT_USER by its path ("Software\\Zantorix"), compared without regard to case
// as the original registry does; null when it does not exist.
std::unique_ptr<LRegistryKey> OpenUserKey(std::u16string_view path);

// The UTF-16LE text of a value's data up to its first zero character (an odd last byte is not
// part of any character).
std::u16string RegistryDataText(const std::uint8_t* data, std::uint32_t size);

// A REG_SZ value read whole and cut at its first zero character; false when missing or empty.
bool ReadRegistryText(const LRegistryKey& key, std::u16string_view name, std::u16string& text);

} // namespace zantor
