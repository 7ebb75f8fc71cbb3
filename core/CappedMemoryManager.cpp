#include "core/CappedMemoryManager.h"

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

namespace zantor {

using namespace xercesc;

void LCappedMemoryManager::Cap(XMLSize_t bytes, LOversizedBlockHandler* on_oversized) {
  cap = bytes;
  handler = on_oversized;
}

void LCappedMemoryManager::Uncap() {
  handler = nullptr;
}

void* LCappedMemoryManager::allocate(XMLSize_t size) {
  if (handler != nullptr && size > cap) {
    LOversizedBlockHandler* to_tell = handler;
    // Whatever the handler allocates on its way out is not capped again.
    handler = nullptr;
    to_tell->OnOversizedBlock();
    throw OutOfMemoryException();
  }
  // The platform's manager (Xerces-C's own, unless a test installs one that fails on purpose)
  // gives the block, and throws Xerces-C's out-of-memory exception when there is none.
  return XMLPlatformUtils::fgMemoryManager->allocate(size);
}

void LCappedMemoryManager::deallocate(void* block) {
  XMLPlatformUtils::fgMemoryManager->deallocate(block);
}

MemoryManager* LCappedMemoryManager::getExceptionMemoryManager() {
  return XMLPlatformUtils::fgMemoryManager;
}

} // namespace zantor
