/*
 * Decides how many worker threads check files, from ZANTOR_WORKERS or else the core count.
 */
#include "app/WorkerCount.h"

#include "platform/Console.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <algorithm>
#include <thread>

namespace zantor {

namespace {
// More would only cost memory: a file is checked on one thread.
constexpr std::uint32_t kMostWorkers = 256;
} // namespace

std::uint32_t WorkerCount() {
  // hardware_concurrency may report 0 when it cannot tell; at least one worker is kept.
  const std::uint32_t cores = std::max(1U, std::thread::hardware_concurrency());
  const std::u16string value = EnvironmentValue("ZANTOR_WORKERS");
  if (value.empty()) {
    return cores;
  }
  std::uint32_t count = 0;
  for (const char16_t digit : value) {
    // Stopping once count passes 256 keeps the arithmetic from overflowing: for 2570, count is 257
    // at the last digit and drops to 0. A sign, space or other character also gives 0, which the
    // check below warns about.
    if (digit < u'0' || digit > u'9' || count > kMostWorkers) {
      count = 0;
      break;
    }
    count = count * 10 + (digit - u'0');
  }
  if (count < 1 || count > kMostWorkers) {
    WriteError(u"Warning: ZANTOR_WORKERS is " +
               Quoted(ReplaceControlCharacters(value, LLineBreaks::kReplace)) +
               u", not a number from 1 to " + ToText(static_cast<std::int64_t>(kMostWorkers)) +
               u"; one worker per core checks the files.\n");
    return cores;
  }
  return count;
}

} // namespace zantor
