#include "components/AutomationServerConnection.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// Any reply line of the automation server decodes, and its fields, encoded again, decode into
// the same fields.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto fields =
      zantor::DecodeServerMessage(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string line = zantor::EncodeServerMessage(fields);
  if (line.empty() || line.back() != '\n') {
    std::abort();
  }
  line.pop_back();
  if (line.find('\n') != std::string::npos || zantor::DecodeServerMessage(line) != fields) {
    std::abort();
  }
  return 0;
}
