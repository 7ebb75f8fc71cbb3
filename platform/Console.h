#pragma once

#include <iosfwd>
#include <string_view>

// The console: standard output for the banner and per-file lines, standard error for usage
// and error messages. Every text is written whole, followed by a line end and a flush, so a
// text that ends in "\n" itself is followed by an empty line.
namespace zantor {

// Sets the process up for UTF-8 text at the operating-system boundary (console, file names
// handed to libraries); false when that is impossible.
bool InitialiseConsole();

// While an object of this class lives, the console's texts go to the two streams it was given
// instead of the process's standard output and standard error: a program run in process (a
// test, the fuzzer) reads its console from buffers. The streams must outlive the object; the
// streams before it are used again after it.
class LConsoleStreams {
public:
  LConsoleStreams(std::ostream& out, std::ostream& error);
  ~LConsoleStreams();
  LConsoleStreams(const LConsoleStreams&) = delete;
  LConsoleStreams& operator=(const LConsoleStreams&) = delete;

private:
  std::ostream* previous_out_;
  std::ostream* previous_error_;
};

void WriteOut(std::u16string_view text);
void WriteError(std::u16string_view text);

// A message box has no window in a console tool: its text goes to standard error as one line,
// and nobody is waited for.
void ShowMessage(std::u16string_view text);

} // namespace zantor
