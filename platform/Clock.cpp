/*
 * Reads the current time and formats a time as local time text.
 */
#include "platform/Clock.h"

#include "platform/Text.h"

#include <ctime>

namespace zantor {

std::int64_t CurrentTime() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

std::u16string FormatLocalTime(std::int64_t time) {
  const auto seconds = static_cast<std::time_t>(time);
  std::tm local{};
  // A time that the C library cannot convert to local time gives empty text.
  if (localtime_r(&seconds, &local) == nullptr) {
    return {};
  }
  char buffer[128];
  // strftime returns 0 when the text would not fit the buffer; that case also gives empty text.
  const std::size_t length = std::strftime(buffer, sizeof buffer, "%m/%d/%y %H:%M:%S", &local);
  return length == 0 ? std::u16string() : FromUtf8(std::string_view(buffer, length));
}

} // namespace zantor
