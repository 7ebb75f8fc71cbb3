#include "platform/CommandLine.h"

namespace zantor {

namespace {
bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}
} // namespace

std::vector<std::u16string> SplitCommandLine(std::u16string_view command_line) {
  std::vector<std::u16string> arguments;
  const std::size_t end = command_line.size();
  std::size_t i = 0;
  for (;;) {
    while (i < end && IsBlank(command_line[i])) {
      ++i;
    }
    if (i == end) {
      return arguments;
    }
    std::u16string argument;
    bool quoted = false;
    while (i < end && (quoted || !IsBlank(command_line[i]))) {
      std::size_t backslashes = 0;
      while (i < end && command_line[i] == u'\\') {
        ++backslashes;
        ++i;
      }
      if (i == end || command_line[i] != u'"') {
        argument.append(backslashes, u'\\');
        if (backslashes == 0) {
          argument += command_line[i++];
        }
        continue;
      }
      argument.append(backslashes / 2, u'\\');
      if (backslashes % 2 == 1) {
        argument += u'"';
        ++i;
      } else if (quoted && i + 1 < end && command_line[i + 1] == u'"') {
        argument += u'"';
        i += 2;
      } else {
        quoted = !quoted;
        ++i;
      }
    }
    arguments.push_back(std::move(argument));
  }
}

std::u16string QuoteArgument(std::u16string_view argument) {
  std::u16string quoted = u"\"";
  std::size_t backslashes = 0;
  for (char16_t c : argument) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a double quote are doubled and the quote escaped; others stay as they are.
    quoted.append(c == u'"' ? 2 * backslashes + 1 : backslashes, u'\\');
    quoted += c;
    backslashes = 0;
  }
  // The closing quote must not be escaped by backslashes at the end of the argument.
  quoted.append(2 * backslashes, u'\\');
  quoted += u'"';
  return quoted;
}

} // namespace zantor
