#include "engines/CSEHTMLValidator.h"

#include "engines/CSEHTMLBinding.h"
#include "platform/CompanionFiles.h"

namespace zantor {

namespace {

constexpr std::int32_t kConfigurationKind = 9;
constexpr std::int32_t kJobKind = 2;
constexpr std::int32_t kFileOption = 8000;

constexpr std::int32_t kMessageCountValue = 6003;
constexpr std::int32_t kMessageTextValue = 12001;
constexpr std::int32_t kMessageTypeValue = 15000;
constexpr std::int32_t kMessageLineValue = 15001;
constexpr std::int32_t kMessageColumnValue = 15002;

// The library's message types (1 error, 2 warning, 4 other) as result entry types.
std::int32_t EntryType(std::int32_t message_type) {
  switch (message_type) {
  case 1:
    return 2;
  case 2:
    return 1;
  case 4:
    return 3;
  default:
    return 0;
  }
}

// Once the library is unbound (before it is freed), its handles are gone with it.
void FreeHandle(std::int32_t handle) {
  if (CSEHTMLFunctions().CSEFreeHandle != nullptr) {
    CSEHTMLFunctions().CSEFreeHandle(handle, 0);
  }
}

} // namespace

LCSEHTMLValidateResults::~LCSEHTMLValidateResults() {
  if (results_handle > 0) {
    FreeHandle(results_handle);
  }
}

LCSEHTMLValidator::~LCSEHTMLValidator() {
  if (configuration_handle_ != 0) {
    FreeHandle(configuration_handle_);
  }
}

bool LCSEHTMLValidator::Prepare() {
  if (!CSEHTMLEngineFunctionsBound()) {
    // Without the library the unit's files get no record at all, so the reason goes to the user.
    if (!CSEHTMLLibraryProblem().empty()) {
      NoteCompanionProblem(CSEHTMLLibraryProblem());
    }
    return false;
  }
  const LCSEHTMLBinding& library = CSEHTMLFunctions();
  configuration_handle_ = library.CSEGetNewHandle(kConfigurationKind);
  library.CSEHTMLConfiguration(0, configuration_handle_, 1);
  return configuration_handle_ > 0;
}

std::unique_ptr<LValidateResults> LCSEHTMLValidator::Validate(const LValidationItem& item) {
  if (!CSEHTMLEngineFunctionsBound()) {
    return nullptr;
  }
  const LCSEHTMLBinding& library = CSEHTMLFunctions();
  auto results = std::make_unique<LCSEHTMLValidateResults>();
  results->path = item.path;

  const std::int32_t job = library.CSEGetNewHandle(kJobKind);
  library.CSESetInteger(job, 5001, 6);
  library.CSESetInteger(job, 5003, 0);
  library.CSESetFlag(job, 2000, 8, 0);
  library.CSESetInteger(job, 5000, 1);
  library.CSESetStringW(job, kFileOption, item.path.c_str());
  results->results_handle = library.CSERunJob(0, configuration_handle_, job, 0);

  const std::int32_t handle = results->results_handle;
  const std::int32_t count = library.CSEGetIntegerEZ(handle, kMessageCountValue);
  for (std::int32_t i = 1; i <= count; ++i) {
    LValidateResultEntry entry;
    // A library that has no text for a message gives a null pointer: the entry has no text.
    const char16_t* text = library.CSEGetString2W(handle, kMessageTextValue, i);
    entry.description = text != nullptr ? text : u"";
    entry.type = EntryType(library.CSEGetInteger2EZ(handle, kMessageTypeValue, i));
    entry.line = library.CSEGetInteger2EZ(handle, kMessageLineValue, i);
    entry.column = library.CSEGetInteger2EZ(handle, kMessageColumnValue, i);
    results->entries.push_back(std::move(entry));
  }

  library.CSEFreeHandle(job, 0);
  return results;
}

} // namespace zantor
