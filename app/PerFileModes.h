#pragma once

#include <string>
#include <vector>

namespace zantor {

// `-v`: validates each file against the schema or DTD it references; one line per file, printed
// after all files were examined. Returns the exit code.
int RunValidateFiles(const std::vector<std::u16string>& files);

// `-wf`: checks each file for well-formedness; one line per file. Returns the exit code.
int RunWellFormedFiles(const std::vector<std::u16string>& files);

} // namespace zantor
