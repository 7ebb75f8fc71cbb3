#pragma once

#include <cstdint>
#include <string>

namespace zantor {

// Seconds since 1 January 1970, UTC.
std::int64_t CurrentTime();

// The local time of `time` as month/day/year hour:minute:second, two digits each, 24-hour
// clock (03/14/26 09:05:07): the form the log document has always carried. Empty when the time
// cannot be converted.
std::u16string FormatLocalTime(std::int64_t time);

} // namespace zantor
