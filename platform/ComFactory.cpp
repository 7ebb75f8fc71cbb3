/*
 * Keeps one table of class creators for the whole process, keyed by the upper-cased class
 * identifier, and creates objects through it. CreateComObject looks up the class, opens the user's
 * registry key for its server kind, and lets ReadComInstallation choose among the built-in
 * creator, no object, and a server started from the registry's command line.
 */
#include "platform/ComFactory.h"

#include "platform/CommandLine.h"
#include "platform/Registry.h"
#include "platform/Text.h"

#include <map>
#include <string>

namespace zantor {

namespace {

struct LComClass {
  LComCreator in_process = nullptr;
  LComServerCreator local_server = nullptr;
};

// A function-local static is built on its first call, so registration works whatever order static
// initializers run in.
std::map<std::u16string, LComClass>& ClassTable() {
  static std::map<std::u16string, LComClass> table;
  return table;
}

} // namespace

void RegisterComClass(std::u16string_view class_id, LComCreator creator) {
  // Replaces any earlier entry, local-server ones included, so a class holds only one kind of
  // creator.
  ClassTable()[ToUpperAscii(class_id)] = LComClass{creator, nullptr};
}

void RegisterComLocalServer(std::u16string_view class_id, LComServerCreator creator) {
  ClassTable()[ToUpperAscii(class_id)] = LComClass{nullptr, creator};
}

LComInstallation ReadComInstallation(const LRegistryKey* server_key, bool local_server,
                                     std::vector<std::u16string>& command) {
  command.clear();
  if (server_key == nullptr) {
    return LComInstallation::kBuiltIn;
  }
  std::u16string text;
  // A key without a default value names no server either.
  if (!ReadRegistryText(*server_key, u"", text)) {
    return LComInstallation::kNotInstalled;
  }
  if (!local_server) {
    // The library that an in-process key names has no meaning here; the built-in one serves.
    return LComInstallation::kBuiltIn;
  }
  command = SplitCommandLine(text);
  return command.empty() ? LComInstallation::kNotInstalled : LComInstallation::kServerCommand;
}

LComRef<LComObject> CreateComObject(std::u16string_view class_id) {
  const auto found = ClassTable().find(ToUpperAscii(class_id));
  if (found == ClassTable().end()) {
    return nullptr;
  }
  const LComClass& registered = found->second;
  const bool local_server = registered.local_server != nullptr;
  // The key path keeps the identifier as the caller gave it, while the table lookup ignores case.
  const auto server_key = OpenUserKey(u"Software\\Classes\\CLSID\\" + std::u16string(class_id) +
                                      (local_server ? u"\\LocalServer32" : u"\\InprocServer32"));
  std::vector<std::u16string> command;
  switch (ReadComInstallation(server_key.get(), local_server, command)) {
  case LComInstallation::kNotInstalled:
    return nullptr;
  case LComInstallation::kServerCommand:
    return registered.local_server(command);
  case LComInstallation::kBuiltIn:
    break;
  }
  if (local_server) {
    return registered.local_server({});
  }
  // An in-process creator registered as null yields no object.
  return registered.in_process != nullptr ? registered.in_process() : nullptr;
}

} // namespace zantor
