#include "platform/Console.h"

#include "platform/ProcessTree.h"
#include "platform/Text.h"

#include <clocale>
#include <cstdio>

namespace zantor {

namespace {
void WriteLine(std::FILE* stream, std::u16string_view text) {
  // A line written while the program is being stopped could tell of children that the stop ended.
  const LDeferStop whole_line;
  std::string bytes = ToUtf8(text);
  bytes += '\n';
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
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

} // namespace zantor
