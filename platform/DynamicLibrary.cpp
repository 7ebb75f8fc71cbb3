#include "platform/DynamicLibrary.h"

#include "platform/CompanionFiles.h"
#include "platform/Text.h"

#include <dlfcn.h>

namespace zantor {

namespace {

void* OpenLibrary(const std::u16string& path) {
  // RTLD_LOCAL keeps the library's symbols to itself, so two libraries with the same export
  // names never bind each other's functions.
  return ::dlopen(ToPathBytes(path).c_str(), RTLD_NOW | RTLD_LOCAL);
}

// The loader's reason for the last failed load (it names the file).
std::u16string LoaderMessage() {
  const char* message = ::dlerror();
  return message == nullptr ? u"the library cannot be loaded" : FromUtf8(message);
}

} // namespace

std::unique_ptr<LDynamicLibrary> LDynamicLibrary::Load(std::u16string_view path,
                                                       std::u16string& failure) {
  failure.clear();
  if (path.empty()) {
    failure = u"no library is named";
    return nullptr;
  }
  const std::u16string name(path);
  void* handle = nullptr;
  if (name.find(u'/') == std::u16string::npos) {
    const LCompanionLookup companion = FindCompanionFile(LCompanionKind::kLibrary, name);
    // A companion that is there but does not load (a library it needs is missing) says why.
    if (!companion.path.empty() && (handle = OpenLibrary(companion.path)) == nullptr) {
      failure = LoaderMessage();
    }
    if (handle == nullptr && (handle = OpenLibrary(name)) == nullptr && failure.empty()) {
      auto places = companion.places;
      places.push_back(name + u" along the system's library path");
      failure = u"looked for " + ListPlaces(places);
    }
  } else if ((handle = OpenLibrary(name)) == nullptr) {
    failure = LoaderMessage();
  }
  if (handle == nullptr) {
    return nullptr;
  }
  failure.clear();
  return std::unique_ptr<LDynamicLibrary>(new LDynamicLibrary(handle));
}

LDynamicLibrary::~LDynamicLibrary() {
  ::dlclose(handle);
}

void* LDynamicLibrary::FindExport(const char* name) const {
  return ::dlsym(handle, name);
}

} // namespace zantor
