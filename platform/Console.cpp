#include "platform/Console.h"

#include "platform/ProcessTree.h"
#include "platform/Text.h"

#include <clocale>
#include <iostream>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace zantor {

namespace {
// Carriage return and "erase to the end of the line": the cursor goes back over the line drawn.
constexpr std::string_view kEraseLine = "\r\x1b[K";
constexpr std::size_t kDefaultColumns = 80;

// std::cout and std::cerr write through C's stdout and stderr (the streams are synchronised with
// stdio), so the program's output is the same bytes in the same order as with C's streams.
std::ostream* out_stream = &std::cout;
std::ostream* error_stream = &std::cerr;

bool progress_drawn = false;

void WriteBytes(std::ostream& stream, std::string_view bytes) {
  // A line written while the program is being stopped could tell of children that the stop ended.
  const LDeferStop whole_line;
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  stream.flush();
}

void WriteLine(std::ostream& stream, std::u16string_view text) {
  ClearProgress();
  std::string bytes = ToUtf8(text);
  bytes += '\n';
  WriteBytes(stream, bytes);
}
} // namespace

bool InitialiseConsole() {
  // Only the character type: times and numbers keep the C locale's forms.
  return std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr || std::setlocale(LC_CTYPE, "") != nullptr;
}

LConsoleStreams::LConsoleStreams(std::ostream& out, std::ostream& error)
    : previous_out(out_stream), previous_error(error_stream) {
  out_stream = &out;
  error_stream = &error;
}

LConsoleStreams::~LConsoleStreams() {
  out_stream = previous_out;
  error_stream = previous_error;
}

void WriteOut(std::u16string_view text) {
  WriteLine(*out_stream, text);
}
void WriteError(std::u16string_view text) {
  WriteLine(*error_stream, text);
}
void ShowMessage(std::u16string_view text) {
  WriteLine(*error_stream, text);
}

bool ErrorIsTerminal() {
  // Texts that go to a stream of the caller's (a test, the fuzzer) never reach a terminal.
  return error_stream == &std::cerr && isatty(STDERR_FILENO) == 1;
}

std::size_t ErrorTerminalColumns() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
    return kDefaultColumns;
  }
  return size.ws_col;
}

void ShowProgress(std::u16string_view text) {
  std::string bytes(kEraseLine);
  bytes += ToUtf8(text);
  WriteBytes(*error_stream, bytes);
  progress_drawn = true;
}

void ClearProgress() {
  if (progress_drawn) {
    progress_drawn = false;
    WriteBytes(*error_stream, kEraseLine);
  }
}

} // namespace zantor
