/*
 * Starts a child from the split command line, then alternates between waiting on it and draining
 * its output pipe into the result until it ends or its time-out passes. A time-out ends the child
 * and replaces the output with the time-out text. A normal end ends what it left running, drains
 * the pipe a last time and records the exit code.
 */
#include "platform/ProcessRunner.h"

#include "platform/ChildProcess.h"
#include "platform/CommandLine.h"
#include "platform/Console.h"
#include "platform/Text.h"

#include <algorithm>
#include <chrono>

namespace zantor {

namespace {
using Clock = std::chrono::steady_clock;
constexpr char kTimeoutText[] = "A timeout occured.";
} // namespace

std::u16string LProcessResult::OutputText() const {
  // find gives npos when there is no NUL, and substr(0, npos) keeps the whole output.
  return FromUtf8(std::string_view(output).substr(0, output.find('\0')));
}

LProcessResult RunProcess(std::u16string_view command_line, std::int32_t timeout_ms,
                          std::size_t output_limit) {
  LProcessResult result;
  std::u16string error;
  const auto child =
      LChildProcess::Start(SplitCommandLine(command_line), LChildProcess::LKind::kRun, error);
  if (!child) {
    ShowMessage(u"Unable to execute: " + std::u16string(command_line));
    return result;
  }
  // Computed even without a time-out; only read when timeout_ms is greater than 0.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!child->HasEnded()) {
    auto wait = std::chrono::milliseconds(-1);
    if (timeout_ms > 0) {
      // Rounding up means a remainder of 2.4 ms waits 3 ms instead of ending the child early; a
      // passed deadline clamps to 0.
      wait = std::max(std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()),
                      std::chrono::milliseconds(0));
      if (wait.count() == 0) {
        child->End();
        // Bytes read before the time-out are dropped; finished stays false and exit_status stays
        // -1.
        result.output = kTimeoutText;
        result.output_cut = false;
        return result;
      }
    }
    child->Wait(wait);
    // Reading after each wait keeps the pipe from filling while the child still runs.
    child->ReadOutput(result.output, output_limit, result.output_cut);
  }
  // What the child, and the programs it started, wrote until they were ended is in the pipe.
  child->End();
  child->ReadOutput(result.output, output_limit, result.output_cut);
  result.finished = true;
  result.exit_status = child->ExitCode();
  return result;
}

} // namespace zantor
