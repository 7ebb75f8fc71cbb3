#include "app/EntryPoint.h"

#include "app/BatchMode.h"
#include "app/ExitCode.h"
#include "app/PerFileModes.h"
#include "app/RegistrySettings.h"
#include "app/XMLCatalogFiles.h"
#include "components/OutsideComponents.h"
#include "core/UntrustedInput.h"
#include "core/XMLCatalog.h"
#include "platform/CompanionFiles.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "platform/ProcessTree.h"
#include "platform/Text.h"

#include <new>
#include <string>
#include <system_error>
#include <vector>

namespace zantor {

namespace {

void WriteBanner() {
  WriteOut(u"XML Zantorix command-line Tool\nZantorix project\n\n");
}

void WriteUsage(const std::u16string& program) {
  WriteError(u"Usage: " + program +
             u" [<settings-xml>] | [-v <file 1> ... <file n>] | [-wf <file 1> ... <file n>]\n\n"
             u"<settings-xml> : Settings in XML format to run batch validation.\n"
             u"-v             : Validate one or more files.\n"
             u"-wf            : Well-formed check on one or more files.\n"
             u"\n"
             u"See zantor(1) or the README of Zantor for more information.");
}

void WriteVersion() {
  WriteError(u"Zantor version " ZANTOR_VERSION);
}

// A single argument is always a settings path; these are what people type to ask for help.
bool IsHelpRequest(const std::u16string& argument) {
  return argument == u"--help" || argument == u"-h" || argument == u"--version";
}

// Runs the mode that the arguments choose; returns the exit code.
int RunMode(const std::vector<std::u16string>& arguments) {
  const std::u16string program = arguments.empty() ? u"zantor" : arguments[0];
  if (arguments.size() < 2) {
    WriteUsage(program);
    return kExitWrongArguments;
  }
  if (arguments.size() == 2) {
    const int exit_code = RunBatchMode(arguments[1]);
    if (exit_code == kExitSettingsNotFound && IsHelpRequest(arguments[1])) {
      WriteUsage(program);
      WriteVersion();
    }
    return exit_code;
  }
  const std::vector<std::u16string> files(arguments.begin() + 2, arguments.end());
  if (arguments[1] == u"-v") {
    return RunValidateFiles(files);
  }
  if (arguments[1] == u"-wf") {
    return RunWellFormedFiles(files);
  }
  WriteUsage(program);
  return kExitWrongArguments;
}

// Untrusted input is asked for by the environment variable ZANTOR_UNTRUSTED (any value but empty
// or "0") or by the registry value "UntrustedInput" (a number other than 0), for every mode. The
// variable is then set for the programs that Zantor starts as well, the automation server among
// them.
void ApplyUntrustedInputSetting(const LRegistrySettings& registry) {
  const std::u16string variable = EnvironmentValue("ZANTOR_UNTRUSTED");
  const bool untrusted = (!variable.empty() && variable != u"0") || registry.untrusted_input;
  SetUntrustedInput(untrusted);
  if (untrusted) {
    SetEnvironmentValue("ZANTOR_UNTRUSTED", u"1");
  }
}

} // namespace

int RunProgram(int argc, const char* const* argv, std::ostream& out, std::ostream& error) {
  const LConsoleStreams console(out, error);
  if (!InitialiseConsole()) {
    WriteError(u"Error: Zantor.exe initialization failed!");
    return kExitStartupFailure;
  }
  // Nothing that the run starts may outlive it: not at its end, nor when it is stopped.
  AdoptOrphanedDescendants();
  EndDescendantsWhenStopped();
  RegisterOutsideComponents();
  // The settings that every mode takes from the registry.
  LRegistrySettings registry;
  registry.SetKeyPath(u"Software\\Zantorix");
  registry.Read();
  ApplyUntrustedInputSetting(registry);
  SharedXMLCatalog().SetFiles(UserXMLCatalogFiles(registry.xml_catalog_files));
  std::vector<std::u16string> arguments;
  arguments.reserve(argc);
  for (int i = 0; i < argc; ++i) {
    // File names stay whole, also those that are not UTF-8 (see FromPathBytes).
    arguments.push_back(FromPathBytes(argv[i]));
  }
  WriteBanner();
  int exit_code = kExitRunFailed;
  try {
    exit_code = RunMode(arguments);
  } catch (const std::bad_alloc&) {
    // Xerces-C's own shortages end one file's check; one of the program's own ends the run, with
    // a word rather than an abort.
    WriteError(u"Error: out of memory; the run ended.");
  } catch (const std::system_error& failure) {
    WriteError(u"Error: " + FromUtf8(failure.what()) + u"; the run ended.");
  }
  EndAllDescendants();
  for (const auto& problem : SharedXMLCatalog().TakeProblems()) {
    WriteError(u"Warning: " + problem);
  }
  // Each missing companion once, after the run that needed it: its files show only what failed.
  for (const auto& problem : TakeCompanionProblems()) {
    WriteError(u"Error: " + problem);
  }
  return exit_code;
}

} // namespace zantor
