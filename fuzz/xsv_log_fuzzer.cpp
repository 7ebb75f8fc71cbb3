#include "core/XercesPlatform.h"
#include "engines/XSVSAXDocumentHandler.h"
#include "fuzz/FuzzFile.h"

#include <cstddef>
#include <cstdint>

// The log that the XSV program writes, read as the XSV engine reads it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static zantor::LXercesPlatform platform;
  zantor::LValidateResults results;
  zantor::ReadXSVLog(WriteFuzzInput(data, size), results);
  return 0;
}
