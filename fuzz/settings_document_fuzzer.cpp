/*
 * Any bytes, written to a file, load as batch settings without crashing; whether the load succeeds
 * is not checked.
 */
#include "batch/BatchSettings.h"
#include "core/XercesPlatform.h"
#include "fuzz/FuzzFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static zantor::LXercesPlatform platform;
  zantor::LBatchSettings settings;
  settings.Load(WriteFuzzInput(data, size));
  return 0;
}
