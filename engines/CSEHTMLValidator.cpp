#include "engines/CSEHTMLValidator.h"

#include "engines/CSEHTMLBinding.h"
#include "engines/CSEHTMLProtocol.h"
#include "platform/CompanionFiles.h"

namespace zantor {

namespace {

using namespace csehtml;

// The library's message types as result entry types.
std::int32_t EntryType(std::int32_t message_type) {
  switch (message_type) {
  case kErrorMessage:
    return kErrorType;
  case kWarningMessage:
    return kWarningType;
  case kOtherMessage:
    return kOtherType;
  default:
    return kUndefinedType;
  }
}

// A library without the free export keeps its handles.
void FreeHandle(const LCSEHTMLLibrary& library, std::int32_t handle) {
  if (library.Functions().CSEFreeHandle != nullptr) {
    library.Functions().CSEFreeHandle(handle, 0);
  }
}

} // namespace

LCSEHTMLValidateResults::LCSEHTMLValidateResults(std::shared_ptr<const LCSEHTMLLibrary> library,
                                                 std::int32_t results_handle)
    : library(std::move(library)), results_handle(results_handle) {}

LCSEHTMLValidateResults::~LCSEHTMLValidateResults() {
  if (results_handle > 0) {
    FreeHandle(*library, results_handle);
  }
}

LCSEHTMLValidator::LCSEHTMLValidator(std::shared_ptr<const LCSEHTMLLibrary> library)
    : library(std::move(library)) {}

LCSEHTMLValidator::~LCSEHTMLValidator() {
  if (configuration_handle != 0) {
    FreeHandle(*library, configuration_handle);
  }
}

bool LCSEHTMLValidator::Prepare() {
  if (!library->EngineFunctionsBound()) {
    // Without the library the unit's files get no record at all, so the reason goes to the user.
    if (!library->Problem().empty()) {
      NoteCompanionProblem(library->Problem());
    }
    return false;
  }
  const LCSEHTMLBinding& functions = library->Functions();
  configuration_handle = functions.CSEGetNewHandle(kConfigurationKind);
  functions.CSEHTMLConfiguration(0, configuration_handle, 1);
  return configuration_handle > 0;
}

std::unique_ptr<LValidateResults> LCSEHTMLValidator::Validate(const LValidationItem& item) {
  if (!library->EngineFunctionsBound()) {
    return nullptr;
  }
  const LCSEHTMLBinding& functions = library->Functions();
  const std::int32_t job = functions.CSEGetNewHandle(kJobKind);
  // Settings that every job carries, as the library's own callers give them; what they mean is
  // the library's business (the HTML checker library has no use for them).
  functions.CSESetInteger(job, 5001, 6);
  functions.CSESetInteger(job, 5003, 0);
  functions.CSESetFlag(job, 2000, 8, 0);
  functions.CSESetInteger(job, 5000, 1);
  functions.CSESetStringW(job, kFileOption, item.path.c_str());
  const std::int32_t handle = functions.CSERunJob(0, configuration_handle, job, 0);
  auto results = std::make_unique<LCSEHTMLValidateResults>(library, handle);
  results->path = item.path;

  const std::int32_t count = functions.CSEGetIntegerEZ(handle, kMessageCountValue);
  for (std::int32_t i = 1; i <= count; ++i) {
    LValidateResultEntry entry;
    // A library that has no text for a message gives a null pointer: the entry has no text.
    const char16_t* text = functions.CSEGetString2W(handle, kMessageTextValue, i);
    entry.description = text != nullptr ? text : u"";
    entry.type = EntryType(functions.CSEGetInteger2EZ(handle, kMessageTypeValue, i));
    entry.line = functions.CSEGetInteger2EZ(handle, kMessageLineValue, i);
    entry.column = functions.CSEGetInteger2EZ(handle, kMessageColumnValue, i);
    results->entries.push_back(std::move(entry));
  }

  functions.CSEFreeHandle(job, 0);
  return results;
}

} // namespace zantor
