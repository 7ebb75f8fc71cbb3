// The whole program, run in process on a command line and the files it names, as the shell
// would start it: whatever the arguments and the files hold, the run ends with an exit code.
//
// The input is sections separated by NUL bytes: first the arguments after the program's name,
// one a line; then up to eight files, each its name, a line end and its content. A name is
// plain (letters, digits, "-", "_", and "." not first); a section with another name is left out.
//
// The run stays in a scratch folder, which is emptied before each input and is the current
// folder (while the program runs) and the home of the run (per-user folders); the registry file
// beside it marks the automation server as not installed, so no Java process starts. An input is
// not run when its run could start outside programs or write outside the folder: an argument that
// is an absolute path or steps up with "..", or a batch whose log path or unit folders do so, or
// that names the Saxon or XSV validator (both run outside programs).
#include "app/EntryPoint.h"
#include "batch/BatchSettings.h"
#include "batch/ValidationBatchUnit.h"
#include "batch/ValidatorKind.h"
#include "core/XercesPlatform.h"
#include "platform/Text.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxFiles = 8;
constexpr std::string_view kRegistry =
    "Windows Registry Editor Version 5.00\n\n"
    "[HKEY_CURRENT_USER\\Software\\Classes\\CLSID\\{533BAC07-C702-4D91-8D37-39FDC919A19C}\\"
    "LocalServer32]\n@=\"\"\n";

// The scratch folder of this fuzzing process (named at random, so parallel jobs stay apart):
// `run/` is the run's current folder and home; the registry file lies beside it, out of reach
// of the run's files.
class LScratch {
public:
  LScratch() {
    root = fs::temp_directory_path() / ("zantor-fuzz-" + std::to_string(std::random_device{}()));
    run = root / "run";
    fs::create_directories(run);
    const fs::path registry = root / "user.reg";
    std::ofstream(registry, std::ios::binary) << kRegistry;
    setenv("ZANTOR_REGISTRY", registry.c_str(), 1);
    setenv("HOME", run.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (run / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (run / ".local/share").c_str(), 1);
    unsetenv("ZANTOR_AUTOMATION_JAR");
    unsetenv("ZANTOR_EXIT_ON_FAILURE");
  }
  ~LScratch() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  LScratch(const LScratch&) = delete;
  LScratch& operator=(const LScratch&) = delete;

  void Empty() const {
    for (const auto& entry : fs::directory_iterator(run)) {
      fs::remove_all(entry.path());
    }
  }
  const fs::path& RunFolder() const { return run; }

private:
  fs::path root;
  fs::path run;
};

bool IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name.front() == '.') {
    return false;
  }
  for (const char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') {
      return false;
    }
  }
  return true;
}

// Relative, and no step is "..".
bool StaysInside(std::u16string_view path) {
  if (path.starts_with(u'/')) {
    return false;
  }
  for (std::size_t start = 0;;) {
    const auto end = path.find(u'/', start);
    if (path.substr(start, end - start) == u"..") {
      return false;
    }
    if (end == std::u16string_view::npos) {
      return true;
    }
    start = end + 1;
  }
}

// The run's folder is the current folder while this object lives; libFuzzer itself reads and
// writes its corpus relative to the folder it was started in.
class LCurrentFolder {
public:
  explicit LCurrentFolder(const fs::path& folder) : previous(fs::current_path()) {
    fs::current_path(folder);
  }
  ~LCurrentFolder() { fs::current_path(previous); }
  LCurrentFolder(const LCurrentFolder&) = delete;
  LCurrentFolder& operator=(const LCurrentFolder&) = delete;

private:
  fs::path previous;
};

// The batch's settings read as the batch mode reads them: whether its run stays in the folder
// and starts no outside program.
bool BatchStaysInside(const std::string& settings_path) {
  zantor::LBatchSettings settings;
  if (!settings.Load(zantor::FromUtf8(settings_path))) {
    return true; // the batch mode stops at the same point
  }
  if (!StaysInside(settings.GetLogDocumentPath())) {
    return false;
  }
  for (const auto& unit : settings.GetUnits()) {
    if (const auto* folder = unit->GetFolderSettings();
        folder != nullptr && !StaysInside(folder->folder)) {
      return false;
    }
    if (const zantor::LValidationBatchUnit* validation_unit = unit->AsValidationUnit()) {
      const std::u16string_view engine =
          zantor::ValidatorKindName(validation_unit->GetValidatorKind());
      if (engine == u"Saxon" || engine == u"XSV") {
        return false;
      }
    }
  }
  return true;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const auto end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) {
      return parts;
    }
    start = end + 1;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const LScratch scratch;
  // Held for the whole process, as in the other targets: each mode's own set-up then only
  // counts up and down.
  static zantor::LXercesPlatform platform;
  scratch.Empty();
  const LCurrentFolder in_run_folder(scratch.RunFolder());
  const auto sections = Split(std::string_view(reinterpret_cast<const char*>(data), size), '\0');
  for (std::size_t i = 1; i < sections.size() && i <= kMaxFiles; ++i) {
    const auto line_end = sections[i].find('\n');
    const std::string_view name = sections[i].substr(0, line_end);
    if (line_end != std::string_view::npos && IsPlainName(name)) {
      std::ofstream(std::string(name), std::ios::binary) << sections[i].substr(line_end + 1);
    }
  }
  std::vector<std::string> arguments{"zantor"};
  if (!sections.front().empty()) {
    for (const auto argument : Split(sections.front(), '\n')) {
      if (!StaysInside(zantor::FromUtf8(argument))) {
        return 0;
      }
      arguments.emplace_back(argument);
    }
  }
  if (arguments.size() == 2 && !BatchStaysInside(arguments[1])) {
    return 0;
  }
  std::vector<const char*> argv;
  argv.reserve(arguments.size());
  for (const auto& argument : arguments) {
    argv.push_back(argument.c_str());
  }
  std::ostringstream out;
  std::ostringstream error;
  zantor::RunProgram(static_cast<int>(argv.size()), argv.data(), out, error);
  return 0;
}
