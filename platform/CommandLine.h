#pragma once

#include <string>
#include <string_view>
#include <vector>

// Command lines are one text (program and arguments), as outside programs are named in settings
// and registry values; the operating system wants them as separate arguments.
namespace zantor {

// Splits a command line as the Windows C runtime does, so a command line written for that
// platform means the same here:
// - spaces and tabs outside double quotes separate arguments;
// - a double quote starts or ends a quoted part and is itself dropped (so "" outside quotes is an
//   empty argument, and a"b c"d is the one argument ab cd);
// - inside a quoted part, "" gives one literal double quote and the part goes on (the C runtime
//   of Visual C++ 2008 and later; older ones ended the part);
// - 2n backslashes before a double quote give n backslashes, and the quote acts as above;
//   2n+1 backslashes before a double quote give n backslashes and a literal double quote;
// - backslashes anywhere else are literal.
// The program name is read by the same rules as the arguments (the C runtime reads it without
// backslash escapes; the two differ only for a backslash right before a double quote), so that
// QuoteArgument serves every part of a command line.
std::vector<std::u16string> SplitCommandLine(std::u16string_view command_line);

// The argument enclosed in double quotes, its double quotes and the backslashes before them
// escaped, so that SplitCommandLine reads it back as exactly one argument, whatever it holds.
std::u16string QuoteArgument(std::u16string_view argument);

} // namespace zantor
