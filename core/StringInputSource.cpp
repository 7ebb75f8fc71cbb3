#include "core/StringInputSource.h"

#include <algorithm>
#include <cstring>

namespace zantor {

XMLSize_t ServeBytes(const std::vector<std::uint8_t>& bytes, std::uint64_t& position,
                     XMLByte* to_fill, XMLSize_t max_to_read) {
  if (max_to_read == 0 || position >= bytes.size()) {
    return 0;
  }
  const XMLSize_t count =
      static_cast<XMLSize_t>(std::min<std::uint64_t>(max_to_read, bytes.size() - position));
  std::memcpy(to_fill, bytes.data() + position, count);
  position += count;
  return count;
}

LStringInputSource::LStringBinInputStream::LStringBinInputStream(std::u16string_view text) {
  this->text.reserve(text.size() * 2);
  for (char16_t unit : text) {
    this->text.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    this->text.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
}

// Served byte by byte from the position, so a request of odd length is followed by the next
// byte, not by a repeat of the unit it split.
XMLSize_t LStringInputSource::LStringBinInputStream::readBytes(XMLByte* const to_fill,
                                                               const XMLSize_t max_to_read) {
  return ServeBytes(text, position, to_fill, max_to_read);
}

LStringInputSource::LStringInputSource(std::u16string_view text)
    : stream(std::make_unique<LStringBinInputStream>(text)) {}

} // namespace zantor
