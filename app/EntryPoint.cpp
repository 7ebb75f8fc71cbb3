#include "app/EntryPoint.h"

#include "platform/Console.h"
#include "platform/Text.h"

#include <string>
#include <vector>

namespace zantor {

namespace {

constexpr int kExitWrongArguments = 2;

void WriteBanner() {
  WriteOut(u"XML Zantorix command-line Tool\nZantorix project\n\n");
}

void WriteUsage(const std::u16string& program) {
  WriteError(u"Usage: " + program +
             u" [<settings-xml>] | [-v <file 1> ... <file n>]\n\n"
             u"<settings-xml> : Settings in XML format to run batch validation.\n"
             u"-v             : Validate one or more files.\n"
             u"-wf            : Well-formed check on one or more files.\n"
             u"\n"
             u"See the README of Zantor or run 'man zantor' for more information.");
}

} // namespace

int RunProgram(int argc, char** argv) {
  std::vector<std::u16string> arguments;
  for (int i = 0; i < argc; ++i) {
    arguments.push_back(FromUtf8(argv[i]));
  }
  WriteBanner();
  WriteUsage(arguments.empty() ? u"zantor" : arguments[0]);
  return kExitWrongArguments;
}

} // namespace zantor
