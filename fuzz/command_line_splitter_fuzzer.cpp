#include "platform/CommandLine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// Any command line splits; the arguments, each quoted by QuoteArgument and joined by spaces,
// split back into the same arguments; and the whole text, quoted, reads back as itself alone.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Each byte is one character: the splitter's rules concern only spaces, tabs, double quotes
  // and backslashes.
  const std::u16string text(data, data + size);
  const std::vector<std::u16string> arguments = zantor::SplitCommandLine(text);
  std::u16string quoted;
  for (const auto& argument : arguments) {
    quoted += (quoted.empty() ? u"" : u" ") + zantor::QuoteArgument(argument);
  }
  if (zantor::SplitCommandLine(quoted) != arguments ||
      zantor::SplitCommandLine(zantor::QuoteArgument(text)) != std::vector{text}) {
    std::abort();
  }
  return 0;
}
