#include "platform/LocalFiles.h"

#include "platform/Directory.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace zantor {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// Percent escapes read as UTF-8 bytes; a "%" without two hexadecimal digits stays.
std::u16string PercentDecoded(std::u16string_view text) {
  const std::string bytes = ToUtf8(text);
  std::string decoded;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '%' && i + 2 < bytes.size() && HexValue(bytes[i + 1]) >= 0 &&
        HexValue(bytes[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(bytes[i + 1]) * 16 + HexValue(bytes[i + 2]));
      i += 2;
    } else {
      decoded += bytes[i];
    }
  }
  return FromUtf8(decoded);
}

} // namespace

LResourceCheck CheckResource(std::u16string_view address) {
  if (IsNetworkAddress(address)) {
    return LResourceCheck::kNetworkAddress;
  }
  std::u16string path(address);
  if (constexpr std::u16string_view kScheme = u"file:"; StartsWithNoCase(address, kScheme)) {
    std::u16string_view rest = address.substr(kScheme.size());
    if (rest.starts_with(u"//")) {
      const auto path_start = rest.find(u'/', 2);
      const std::u16string_view host = rest.substr(2, path_start - 2);
      if (!host.empty() && !EqualsNoCase(host, u"localhost")) {
        return LResourceCheck::kNetworkAddress;
      }
      rest = path_start == std::u16string_view::npos ? u"" : rest.substr(path_start);
    }
    path = PercentDecoded(rest.substr(0, rest.find_first_of(u"?#")));
  }
  return NamesNonRegularFile(path) ? LResourceCheck::kNotRegularFile : LResourceCheck::kLocalFile;
}

} // namespace zantor
