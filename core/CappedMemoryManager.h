#pragma once

#include <xercesc/framework/MemoryManager.hpp>

namespace zantor {

// Told when a parse asks for a block beyond the cap; it ends the parse and does not return.
class LOversizedBlockHandler {
public:
  virtual void OnOversizedBlock() = 0;

protected:
  ~LOversizedBlockHandler() = default;
};

// The memory manager of a guarded parser (see LGuardedParser). Xerces-C builds an attribute value
// in one growing block, entity references included, and tells nobody until the value is whole: a
// few kilobytes of references to a large entity make a block of gigabytes. While a parse runs,
// a block larger than the cap goes to the handler instead; no block of a document within the
// limits comes near it, since a text or value grows by doubling from at most the document's size
// or the entity expansion budget.
class LCappedMemoryManager : public xercesc::MemoryManager {
public:
  void Cap(XMLSize_t bytes, LOversizedBlockHandler* on_oversized);
  void Uncap();

  void* allocate(XMLSize_t size) override;
  void deallocate(void* block) override;
  xercesc::MemoryManager* getExceptionMemoryManager() override;

private:
  XMLSize_t cap = 0;
  LOversizedBlockHandler* handler = nullptr;
};

} // namespace zantor
