#pragma once

#include <string>

namespace zantor {

// Runs the batch that the settings document at `settings_argument` describes and writes its log
// document. Returns the exit code.
int RunBatchMode(const std::u16string& settings_argument);

// The per-user work folder of the batch (outside programs write their logs there), created when
// missing: <data folder>/razadavuvaviz/Zantorix/, or the last level that exists.
std::u16string PrepareWorkFolder();

} // namespace zantor
