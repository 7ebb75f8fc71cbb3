#pragma once

#include "core/ValidateResults.h"

#include <string>

namespace zantor {

// Why the pre-scan of a file failed, as far as the per-file modes show it.
struct LScanFailure {
  // The reason of the file's line ("cannot open: ...", "not well-formed: line L, column C: ...");
  // empty when the scan ran to the end.
  std::u16string reason{};
  // For a document that is not well-formed: the parser's position, the file it is in and its
  // message; line 0 otherwise.
  std::int64_t line = 0;
  std::int64_t column = 0;
  std::u16string source{};
  std::u16string message{};
};

// The messages of a file that failed its check, one line each, in the form compilers and Jing
// use and editors and CI systems annotate: "path:line:column: error: message" ("warning:" for a
// warning; "path: error: message" when there is no position). The path is the file the position
// is in: the document as it was named, or the DTD or schema that a message is about. A file that
// could not be opened or parsed gives one line with the reason. None for a file that passed.
std::vector<std::u16string> Diagnostics(const LValidateResults& results,
                                        const LScanFailure& scan_failure);

} // namespace zantor
