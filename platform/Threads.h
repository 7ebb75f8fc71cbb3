#pragma once

#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace zantor {

// Starts one thread for each of `count` calls of `work` (with 0, 1, ...), as many as the system
// lets start: a process or address-space limit may refuse some, or all. The caller joins them,
// and does the work of those that did not start itself.
std::vector<std::thread> StartThreads(std::size_t count,
                                      const std::function<void(std::size_t)>& work);

} // namespace zantor
