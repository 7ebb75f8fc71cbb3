#pragma once

#include <memory>
#include <string>
#include <string_view>

// A shared library loaded by path and bound by export name. Exports that take or return texts
// use UTF-16 as `char16_t*` (zero-terminated), whatever the library does inside.
namespace zantor {

class LDynamicLibrary {
public:
  // Null when the library cannot be loaded, with the reason in `failure` (the loader's message,
  // or every place looked at). A bare file name (no "/") is looked for first among the program's
  // companion files (beside the program, or in its installed library folder) and then along the
  // system's search path, as the original platform's loader looks in the application's folder
  // first; any other path is used as it is.
  static std::unique_ptr<LDynamicLibrary> Load(std::u16string_view path, std::u16string& failure);

  ~LDynamicLibrary();
  LDynamicLibrary(const LDynamicLibrary&) = delete;
  LDynamicLibrary& operator=(const LDynamicLibrary&) = delete;

  // The address of an export, null when the library has none of that name.
  void* FindExport(const char* name) const;

private:
  explicit LDynamicLibrary(void* handle) : handle(handle) {}
  void* handle;
};

} // namespace zantor
