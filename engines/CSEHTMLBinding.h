#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The exports of the CSE HTML Validator engine library, bound by name when it is loaded. Handles
// are 32-bit integers; texts are zero-terminated UTF-16. The engine calls only the ten exports
// marked "engine"; the arguments of the others follow the library's naming (a "W" takes or gives
// UTF-16, an "EZ" getter returns its value, the digit tells the addressing form: 2 by message
// index, 3 by two indexes, 4 by name, 5 by index and name, 6 a 64-bit number).
// Carried: the exports not marked "engine" are bound so that the whole interface is at hand;
// nothing in this program calls them.
namespace zantor {

class LDynamicLibrary;

struct LCSEHTMLBinding {
  using Int = std::int32_t;
  using Text = const char16_t*;

  Int (*CSEFreeHandle)(Int handle, Int reserved) = nullptr; // engine
  Int (*CSEHandle)(Int handle) = nullptr;
  Int (*CSEDisplayHelpW)(Int window, Text topic) = nullptr;
  Int (*CSEDisplayMessage)(Int window, Int message) = nullptr;
  Int (*CSEDisplayHelp)(Int window, const char* topic) = nullptr;
  Int (*CSEGetFlag)(Int handle, Int option) = nullptr;
  Int (*CSEGetFlag2)(Int handle, Int option, Int index) = nullptr;
  Int (*CSEGetInteger4W)(Int handle, Int value, Text name, Int* result) = nullptr;
  Int (*CSEGetInteger4EZW)(Int handle, Int value, Text name) = nullptr;
  Int (*CSEGetInteger5W)(Int handle, Int value, Int index, Text name, Int* result) = nullptr;
  Int (*CSEGetInteger5EZW)(Int handle, Int value, Int index, Text name) = nullptr;
  Int (*CSEGetInteger)(Int handle, Int value, Int* result) = nullptr;
  Int (*CSEGetIntegerEZ)(Int handle, Int value) = nullptr; // engine
  Int (*CSEGetInteger2)(Int handle, Int value, Int index, Int* result) = nullptr;
  Int (*CSEGetInteger2EZ)(Int handle, Int value, Int index) = nullptr; // engine
  Int (*CSEGetInteger3)(Int handle, Int value, Int index, Int index2, Int* result) = nullptr;
  Int (*CSEGetInteger3EZ)(Int handle, Int value, Int index, Int index2) = nullptr;
  Int (*CSEGetInteger6)(Int handle, Int value, std::int64_t* result) = nullptr;
  std::int64_t (*CSEGetInteger6EZ)(Int handle, Int value) = nullptr;
  Int (*CSEGetNewHandle)(Int kind) = nullptr; // engine
  Int (*CSEGetNumberOfHandles)(Int kind) = nullptr;
  Text (*CSEGetStringW)(Int handle, Int value) = nullptr;
  Text (*CSEGetString2W)(Int handle, Int value, Int index) = nullptr; // engine
  Text (*CSEGetString3W)(Int handle, Int value, Int index, Int index2) = nullptr;
  Text (*CSEGetString4W)(Int handle, Int value, Text name) = nullptr;
  Text (*CSEGetString5W)(Int handle, Int value, Int index, Text name) = nullptr;
  Int (*CSEGetString6W)(Int handle, Int value, char16_t* buffer, Int size) = nullptr;
  Int (*CSEHTMLConfiguration)(Int window, Int configuration, Int mode) = nullptr; // engine
  Int (*CSEOpenConfigurationEditor)(Int window, Int configuration) = nullptr;
  Int (*CSEOpenValidatorOptions)(Int window, Int configuration) = nullptr;
  Int (*CSEReadFromRegistry)(Int handle, Int what) = nullptr;
  Int (*CSERunJob)(Int window, Int configuration, Int job, Int flags) = nullptr; // engine
  Int (*CSESetFlag)(Int handle, Int option, Int value, Int index) = nullptr;     // engine
  Int (*CSESetFlag2)(Int handle, Int option, Int index, Int value) = nullptr;
  Int (*CSESetInteger)(Int handle, Int option, Int value) = nullptr; // engine
  Int (*CSESetInteger2)(Int handle, Int option, Int index, Int value) = nullptr;
  Int (*CSESetInteger3)(Int handle, Int option, Int index, Int index2, Int value) = nullptr;
  Int (*CSESetInteger6)(Int handle, Int option, std::int64_t value) = nullptr;
  Int (*CSESetPointer)(Int handle, Int option, void* pointer) = nullptr;
  Int (*CSESetStringW)(Int handle, Int option, Text text) = nullptr; // engine
  Int (*CSESetString3W)(Int handle, Int option, Int index, Int index2, Text text) = nullptr;
  Int (*CSESetString7W)(Int handle, Int option, Text name, Text text) = nullptr;
  Int (*CSESpellCheck)(Int window, const char* text) = nullptr;
  Int (*CSESpellCheck2)(Int window, Text text) = nullptr;
  Int (*CSEWriteToRegistry)(Int handle, Int what) = nullptr;
};

// Looks every export up in `library` (which may be null) and stores it in `functions`, null when
// absent: 0 when all were found, -1 otherwise.
int BindCSEHTMLFunctions(const LDynamicLibrary* library, LCSEHTMLBinding& functions);

// The library loaded from a path, with its exports bound, for as long as this object lives. The
// batch mode loads it once for the whole batch; the engines and their results share it, so it is
// freed only after the last of them. An empty path loads and binds nothing; a library that
// cannot be loaded leaves every export unbound.
class LCSEHTMLLibrary {
public:
  explicit LCSEHTMLLibrary(std::u16string_view path);
  ~LCSEHTMLLibrary();
  LCSEHTMLLibrary(const LCSEHTMLLibrary&) = delete;
  LCSEHTMLLibrary& operator=(const LCSEHTMLLibrary&) = delete;

  // Null when nothing was loaded.
  const LDynamicLibrary* GetModule() const { return module.get(); }
  // The binding's result (0 all exports found, -1 otherwise); -1 also when nothing was bound.
  int GetBindResult() const { return bind_result; }
  // Every pointer is null when the export was not found.
  const LCSEHTMLBinding& Functions() const { return functions; }
  // All the exports that the engine calls are bound: a library without one of them is not used.
  bool EngineFunctionsBound() const;
  // Why the library that was asked for is not bound (it cannot be loaded, or it lacks functions
  // that the engine calls); empty otherwise, also when no library was asked for.
  const std::u16string& Problem() const { return problem; }

private:
  std::unique_ptr<LDynamicLibrary> module;
  LCSEHTMLBinding functions;
  int bind_result = -1;
  std::u16string problem;
};

// The HTML checker library that comes with the program, found among its companion files.
inline constexpr std::u16string_view kBundledHTMLCheckLibrary = u"libzantor-htmlcheck.so";

// The library's path as the validator's own installation records it in the current user's
// registry; when it is not recorded, the HTML checker library that comes with the program.
std::u16string DefaultCSEHTMLLibraryPath();

} // namespace zantor
