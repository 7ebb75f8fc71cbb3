/*
 * Binds the CSE HTML engine library's exports by name into a table of function pointers, loads the
 * library for an LCSEHTMLLibrary and decides whether it is usable, and finds the library's default
 * path. The constructor loads the library, then binds its exports, then checks that the exports
 * the engine calls are present, recording a reason when they are not. The binding runs even when
 * loading failed, so every slot is then null and the bind result is -1.
 */
#include "engines/CSEHTMLBinding.h"

#include "platform/DynamicLibrary.h"
#include "platform/Registry.h"

namespace zantor {

namespace {

template <class Function>
void BindExport(const LDynamicLibrary* library, const char* name, Function& slot, bool& all_found) {
  // A null library leaves the slot null; once any export is missing, all_found stays false for the
  // remaining calls.
  slot = reinterpret_cast<Function>(library != nullptr ? library->FindExport(name) : nullptr);
  all_found = all_found && slot != nullptr;
}

} // namespace

int BindCSEHTMLFunctions(const LDynamicLibrary* library, LCSEHTMLBinding& functions) {
  bool all_found = true;
  // Each export is looked up by the name of its slot.
#define ZANTOR_BIND(name) BindExport(library, #name, functions.name, all_found)
  ZANTOR_BIND(CSEFreeHandle);
  ZANTOR_BIND(CSEHandle);
  ZANTOR_BIND(CSEDisplayHelpW);
  ZANTOR_BIND(CSEDisplayMessage);
  ZANTOR_BIND(CSEDisplayHelp);
  ZANTOR_BIND(CSEGetFlag);
  ZANTOR_BIND(CSEGetFlag2);
  ZANTOR_BIND(CSEGetInteger4W);
  ZANTOR_BIND(CSEGetInteger4EZW);
  ZANTOR_BIND(CSEGetInteger5W);
  ZANTOR_BIND(CSEGetInteger5EZW);
  ZANTOR_BIND(CSEGetInteger);
  ZANTOR_BIND(CSEGetIntegerEZ);
  ZANTOR_BIND(CSEGetInteger2);
  ZANTOR_BIND(CSEGetInteger2EZ);
  ZANTOR_BIND(CSEGetInteger3);
  ZANTOR_BIND(CSEGetInteger3EZ);
  ZANTOR_BIND(CSEGetInteger6);
  ZANTOR_BIND(CSEGetInteger6EZ);
  ZANTOR_BIND(CSEGetNewHandle);
  ZANTOR_BIND(CSEGetNumberOfHandles);
  ZANTOR_BIND(CSEGetStringW);
  ZANTOR_BIND(CSEGetString2W);
  ZANTOR_BIND(CSEGetString3W);
  ZANTOR_BIND(CSEGetString4W);
  ZANTOR_BIND(CSEGetString5W);
  ZANTOR_BIND(CSEGetString6W);
  ZANTOR_BIND(CSEHTMLConfiguration);
  ZANTOR_BIND(CSEOpenConfigurationEditor);
  ZANTOR_BIND(CSEOpenValidatorOptions);
  ZANTOR_BIND(CSEReadFromRegistry);
  ZANTOR_BIND(CSERunJob);
  ZANTOR_BIND(CSESetFlag);
  ZANTOR_BIND(CSESetFlag2);
  ZANTOR_BIND(CSESetInteger);
  ZANTOR_BIND(CSESetInteger2);
  ZANTOR_BIND(CSESetInteger3);
  ZANTOR_BIND(CSESetInteger6);
  ZANTOR_BIND(CSESetPointer);
  ZANTOR_BIND(CSESetStringW);
  ZANTOR_BIND(CSESetString3W);
  ZANTOR_BIND(CSESetString7W);
  ZANTOR_BIND(CSESpellCheck);
  ZANTOR_BIND(CSESpellCheck2);
  ZANTOR_BIND(CSEWriteToRegistry);
#undef ZANTOR_BIND
  return all_found ? 0 : -1;
}

bool LCSEHTMLLibrary::EngineFunctionsBound() const {
  const LCSEHTMLBinding& f = functions;
  // Only the ten engine exports are checked here, so a library that lacks an optional export is
  // still used even though its bind result is -1.
  return f.CSEGetNewHandle && f.CSEHTMLConfiguration && f.CSESetInteger && f.CSESetFlag &&
         f.CSESetStringW && f.CSERunJob && f.CSEGetIntegerEZ && f.CSEGetString2W &&
         f.CSEGetInteger2EZ && f.CSEFreeHandle;
}

LCSEHTMLLibrary::LCSEHTMLLibrary(std::u16string_view path) {
  if (!path.empty()) {
    std::u16string failure;
    module = LDynamicLibrary::Load(path, failure);
    // Binding comes before the load check so that a failed load still fills every slot, with null.
    bind_result = BindCSEHTMLFunctions(module.get(), functions);
    if (!module) {
      problem = u"The HTML checker library cannot be loaded: " + failure;
    } else if (!EngineFunctionsBound()) {
      problem = u"The HTML checker library " + std::u16string(path) +
                u" lacks functions that the CSEHTML validator calls";
    }
  }
}

LCSEHTMLLibrary::~LCSEHTMLLibrary() = default;

std::u16string DefaultCSEHTMLLibraryPath() {
  const auto key = OpenUserKey(u"Software\\AI Internet Solutions\\CSE HTML Validator v4");
  std::u16string path;
  // An absent key, an unreadable value and an empty value all fall back to the bundled library.
  if (key == nullptr || !ReadRegistryText(*key, u"ValidatorEngineDLLFullPath", path) ||
      path.empty()) {
    return std::u16string(kBundledHTMLCheckLibrary);
  }
  return path;
}

} // namespace zantor
