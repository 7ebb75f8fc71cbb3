#include "platform/DynamicLibrary.h"

#include "platform/Paths.h"
#include "platform/Text.h"

#include <dlfcn.h>

namespace zantor {

namespace {

void* OpenLibrary(const std::u16string& path) {
  // RTLD_LOCAL keeps the library's symbols to itself, so two libraries with the same export
  // names never bind each other's functions.
  return ::dlopen(ToUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
}

} // namespace

std::unique_ptr<LDynamicLibrary> LDynamicLibrary::Load(std::u16string_view path) {
  if (path.empty()) {
    return nullptr;
  }
  void* handle = nullptr;
  if (path.find(u'/') == std::u16string_view::npos) {
    const std::u16string folder = ExecutableDirectory();
    if (!folder.empty()) {
      const std::u16string beside = folder + u'/' + std::u16string(path);
      if (PathExists(beside)) {
        handle = OpenLibrary(beside);
      }
    }
  }
  if (handle == nullptr) {
    handle = OpenLibrary(std::u16string(path));
  }
  if (handle == nullptr) {
    return nullptr;
  }
  return std::unique_ptr<LDynamicLibrary>(new LDynamicLibrary(handle));
}

LDynamicLibrary::~LDynamicLibrary() {
  ::dlclose(handle_);
}

void* LDynamicLibrary::FindExport(const char* name) const {
  return ::dlsym(handle_, name);
}

} // namespace zantor
