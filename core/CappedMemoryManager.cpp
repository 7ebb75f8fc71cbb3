#include "core/CappedMemoryManager.h"

#include <new>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

namespace zantor {

using namespace xercesc;

void LCappedMemoryManager::Cap(XMLSize_t bytes, LOversizedBlockHandler* handler) {
  cap_ = bytes;
  handler_ = handler;
}

void LCappedMemoryManager::Uncap() {
  handler_ = nullptr;
}

void* LCappedMemoryManager::allocate(XMLSize_t size) {
  if (handler_ != nullptr && size > cap_) {
    LOversizedBlockHandler* handler = handler_;
    // Whatever the handler allocates on its way out is not capped again.
    handler_ = nullptr;
    handler->OnOversizedBlock();
    throw OutOfMemoryException();
  }
  // As Xerces-C's own manager: a failed allocation is its out-of-memory exception.
  void* block = ::operator new(size, std::nothrow);
  if (block == nullptr && size != 0) {
    throw OutOfMemoryException();
  }
  return block;
}

void LCappedMemoryManager::deallocate(void* block) {
  ::operator delete(block);
}

MemoryManager* LCappedMemoryManager::getExceptionMemoryManager() {
  return XMLPlatformUtils::fgMemoryManager;
}

} // namespace zantor
