#include "platform/ComFactory.h"

#include "platform/Text.h"

#include <map>
#include <string>

namespace zantor {

namespace {
std::map<std::u16string, LComCreator>& ClassTable() {
  static std::map<std::u16string, LComCreator> table;
  return table;
}
} // namespace

void RegisterComClass(std::u16string_view class_id, LComCreator creator) {
  ClassTable()[ToUpperAscii(class_id)] = creator;
}

LComRef<LComObject> CreateComObject(std::u16string_view class_id) {
  const auto found = ClassTable().find(ToUpperAscii(class_id));
  if (found == ClassTable().end() || found->second == nullptr) {
    return nullptr;
  }
  return found->second();
}

} // namespace zantor
