/*
 * Any bytes, written to a file by WriteFuzzInput and scanned with the "schematron-schema"
 * argument, must scan without crashing.
 */
#include "core/XMLInfo.h"
#include "core/XercesPlatform.h"
#include "fuzz/FuzzFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static zantor::LXercesPlatform platform;
  zantor::LXMLInfo info;
  zantor::ScanDocument(WriteFuzzInput(data, size), info, u"schematron-schema");
  return 0;
}
