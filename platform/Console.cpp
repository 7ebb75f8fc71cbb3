#include "platform/Console.h"

#include "platform/ProcessTree.h"
#include "platform/Text.h"

#include <clocale>
#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace zantor {

namespace {
// Carriage return and "erase to the end of the line": the cursor goes back over the line drawn.
constexpr std::string_view kEraseLine = "\r\x1b[K";
constexpr std::size_t kDefaultColumns = 80;

bool progress_drawn = false;

void WriteBytes(std::FILE* stream, std::string_view bytes) {
  // A line written while the program is being stopped could tell of children that the stop ended.
  const LDeferStop whole_line;
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
}

void WriteLine(std::FILE* stream, std::u16string_view text) {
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

void WriteOut(std::u16string_view text) {
  WriteLine(stdout, text);
}
void WriteError(std::u16string_view text) {
  WriteLine(stderr, text);
}
void ShowMessage(std::u16string_view text) {
  WriteLine(stderr, text);
}

bool ErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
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
  WriteBytes(stderr, bytes);
  progress_drawn = true;
}

void ClearProgress() {
  if (progress_drawn) {
    progress_drawn = false;
    WriteBytes(stderr, kEraseLine);
  }
}

} // namespace zantor
