#include "platform/Console.h"

#include "platform/ProcessTree.h"
#include "platform/Text.h"

#include <clocale>
#include <iostream>
#include <string>

namespace zantor {

namespace {

// std::cout and std::cerr write through C's stdout and stderr (the streams are synchronised with
// stdio), so the program's output is the same bytes in the same order as with C's streams.
std::ostream* out_stream = &std::cout;
std::ostream* error_stream = &std::cerr;

void WriteLine(std::ostream& stream, std::u16string_view text) {
  // A line written while the program is being stopped could tell of children that the stop ended.
  const LDeferStop whole_line;
  std::string bytes = ToUtf8(text);
  bytes += '\n';
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  stream.flush();
}

} // namespace

bool InitialiseConsole() {
  // Only the character type: times and numbers keep the C locale's forms.
  return std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr || std::setlocale(LC_CTYPE, "") != nullptr;
}

LConsoleStreams::LConsoleStreams(std::ostream& out, std::ostream& error)
    : previous_out_(out_stream), previous_error_(error_stream) {
  out_stream = &out;
  error_stream = &error;
}

LConsoleStreams::~LConsoleStreams() {
  out_stream = previous_out_;
  error_stream = previous_error_;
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

} // namespace zantor
