#pragma once

#include <iosfwd>

namespace zantor {

// Starts the program: banner, the choice of mode, the mode itself. Returns the exit code. The
// console's texts go to `out` (standard output) and `error` (standard error): main hands over
// the process's own streams, a run in process (tests, the fuzzer) buffers of its own.
int RunProgram(int argc, const char* const* argv, std::ostream& out, std::ostream& error);

} // namespace zantor
