#pragma once

#include <cstdint>

namespace zantor {

// How many files are checked at once: ZANTOR_WORKERS (1 to 256), else one per core. Another
// value is warned about on standard error, and one per core taken.
std::uint32_t WorkerCount();

} // namespace zantor
