/*
 * Starts threads in index order and stops at the first one the system refuses, so the threads
 * returned always carry indices 0 to size minus one.
 */
#include "platform/Threads.h"

#include <system_error>

namespace zantor {

std::vector<std::thread> StartThreads(std::size_t count,
                                      const std::function<void(std::size_t)>& work) {
  std::vector<std::thread> threads;
  threads.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    try {
      threads.emplace_back([work, i] { work(i); });
    } catch (const std::system_error&) {
      break; // no thread to spare
    }
  }
  return threads;
}

} // namespace zantor
