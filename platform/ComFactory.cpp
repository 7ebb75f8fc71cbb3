#include "platform/ComFactory.h"

#include "platform/Text.h"

#include <map>
#include <string>

namespace zantor {

namespace {

struct LComClass {
  LComCreator in_process = nullptr;
  LComServerCreator local_server = nullptr;
};

std::map<std::u16string, LComClass>& ClassTable() {
  static std::map<std::u16string, LComClass> table;
  return table;
}

} // namespace

void RegisterComClass(std::u16string_view class_id, LComCreator creator) {
  ClassTable()[ToUpperAscii(class_id)] = LComClass{creator, nullptr};
}

void RegisterComLocalServer(std::u16string_view class_id, LComServerCreator creator) {
  ClassTable()[ToUpperAscii(class_id)] = LComClass{nullptr, creator};
}

LComRef<LComObject> CreateComObject(std::u16string_view class_id) {
  const auto found = ClassTable().find(ToUpperAscii(class_id));
  if (found == ClassTable().end()) {
    return nullptr;
  }
  const LComClass& registered = found->second;
  if (registered.local_server != nullptr) {
    return registered.local_server({});
  }
  return registered.in_process != nullptr ? registered.in_process() : nullptr;
}

} // namespace zantor
