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
      narrow_.push_back(ToPathBytes(argument));
    }
    for (auto& argument : narrow_) {
      pointers_.push_back(argument.data());
    }
    pointers_.push_back(nullptr);
  }

  char* const* Data() const { return pointers_.data(); }
  const char* Program() const { return pointers_.front(); }

private:
  std::vector<std::string> narrow_;
  std::vector<char*> pointers_;
};

} // namespace zantor
