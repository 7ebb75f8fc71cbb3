#pragma once

#include <string_view>

// The console: standard output for the banner and per-file lines, standard error for usage
// and error messages. Every text is written whole, followed by a line end and a flush, so a
// text that ends in "\n" itself is followed by an empty line.
namespace zantor {

// Sets the process up for UTF-8 text at the operating-system boundary (console, file names
// handed to libraries); false when that is impossible.
bool InitialiseConsole();

void WriteOut(std::u16string_view text);
void WriteError(std::u16string_view text);

// A message box has no window in a console tool: its text goes to standard error as one line,
// and nobody is waited for.
void ShowMessage(std::u16string_view text);

} // namespace zantor
