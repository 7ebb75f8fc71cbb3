#pragma once

#include "app/EntryPoint.h"

#include <sstream>
#include <string>
#include <vector>

namespace zantor::testing_support {

// What a run of the whole program in process printed and returned.
struct LProgramRun {
  int exit_code = 0;
  std::string out;
  std::string error;
};

// Runs the program with these arguments (the program's name first), its console in buffers.
inline LProgramRun RunInProcess(const std::vector<std::string>& arguments) {
  std::vector<const char*> argv;
  for (const auto& argument : arguments) {
    argv.push_back(argument.c_str());
  }
  std::ostringstream out;
  std::ostringstream error;
  LProgramRun run;
  run.exit_code = RunProgram(static_cast<int>(argv.size()), argv.data(), out, error);
  run.out = out.str();
  run.error = error.str();
  return run;
}

} // namespace zantor::testing_support
