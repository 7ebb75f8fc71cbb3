#pragma once

namespace zantor {

// Starts the program: banner, the choice of mode, the mode itself. Returns the exit code.
int RunProgram(int argc, char** argv);

} // namespace zantor
