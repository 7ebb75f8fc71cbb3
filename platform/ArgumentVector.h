#pragma once

#include "platform/Text.h"

#include <string>
#include <vector>

namespace zantor {

// A child's arguments as the exec family takes them: UTF-8 texts (a file name that is not UTF-8
// as its own bytes, see ToPathBytes) and a null-terminated array of pointers into them, both
// alive as long as this object.
class LArgumentVector {
public:
  explicit LArgumentVector(const std::vector<std::u16string>& arguments) {
    for (const auto& argument : arguments) {
      narrow.push_back(ToPathBytes(argument));
    }
    for (auto& argument : narrow) {
      pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
  }

  char* const* Data() const { return pointers.data(); }
  const char* Program() const { return pointers.front(); }

private:
  std::vector<std::string> narrow;
  std::vector<char*> pointers;
};

} // namespace zantor
