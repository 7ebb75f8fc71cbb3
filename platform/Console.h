#pragma once

#include <cstddef>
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
  std::ostream* previous_out;
  std::ostream* previous_error;
};

void WriteOut(std::u16string_view text);
void WriteError(std::u16string_view text);

// A message box has no window in a console tool: its text goes to standard error as one line,
// and nobody is waited for.
void ShowMessage(std::u16string_view text);

// Standard error is a terminal, where a progress line can be redrawn in place. Anywhere else
// (a file, a pipe, a CI log) a redrawn line would only pile up.
bool ErrorIsTerminal();

// The width of the terminal on standard error in columns (80 when it does not say).
std::size_t ErrorTerminalColumns();

// Draws `text` as the progress line of standard error, over the one drawn before, without a line
// end. Any other text written to the console clears it first, so messages never run into it.
void ShowProgress(std::u16string_view text);

// Removes the progress line, if one is drawn.
void ClearProgress();

} // namespace zantor
