#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Runs outside programs (the Saxon and XSV validators) as child processes.
namespace zantor {

struct LProcessResult {
  // The child was started and ended within the time-out.
  bool finished = false;
  // Everything the child wrote to its standard output and standard error, in the order written,
  // as raw bytes (NUL bytes included). "A timeout occured." after a time-out; empty when the
  // program could not be started.
  std::string output;
  // The child's exit code when it ended by exiting; -1 when it was ended by a signal or did not
  // finish.
  int exit_status = -1;
  // The child wrote more than the output limit: `output` holds the first bytes, the rest was
  // read and dropped.
  bool output_cut = false;

  // The output as text, up to its first NUL byte (as callers read it).
  std::u16string OutputText() const;
};

// How much of a child's output is kept: a validator that floods its output must not take the
// program's memory with it.
constexpr std::size_t kProcessOutputLimit = std::size_t{64} * 1024 * 1024;

// Runs one command line (program and arguments in one text, split by SplitCommandLine; the
// program is searched for on PATH; no shell reads it) and waits for its end, at most
// `timeout_ms` milliseconds when that is greater than 0, otherwise without limit.
//
// The child (an LChildProcess run) reads /dev/null and writes both its streams into one pipe,
// which is read while it runs, so a child that writes much never stalls; at most `output_limit`
// bytes are kept. When it ends, or is ended at its time-out, every program it started that is
// still running is ended too, so no hung program or zombie stays.
//
// A program that cannot be started shows "Unable to execute: <command line>" in a message box.
LProcessResult RunProcess(std::u16string_view command_line, std::int32_t timeout_ms,
                          std::size_t output_limit = kProcessOutputLimit);

} // namespace zantor
