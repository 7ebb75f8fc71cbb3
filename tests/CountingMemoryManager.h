#pragma once

#include <cstddef>
#include <new>
#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZANTOR_LEAK_CHECKS
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZANTOR_LEAK_CHECKS
#endif
#ifdef ZANTOR_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace zantor::testing_support {

// A Xerces-C memory manager that counts the allocations made through it and, when asked, fails
// them the way Xerces-C's own manager fails when the system has no memory left: with an
// OutOfMemoryException. Installed as the platform's manager, it stands in for a machine that runs
// out of memory, without bounding the process's address space (which AddressSanitizer cannot
// run under):
// - FailAllocation(n): the nth allocation fails, so a table of n tries every point of a run;
// - LimitMemory(bytes): an allocation fails when it would take more than that beyond what is in
//   use now, as when one huge document needs more memory than the machine has left, and memory
//   is there again once the document's parse has given back what it took.
class LCountingMemoryManager : public xercesc::MemoryManager {
public:
  // Counts from zero again; the `n`th allocation from now fails (1: the next one), none when `n`
  // is 0. Only that one fails: memory is there again afterwards, as after a huge request.
  void FailAllocation(std::size_t n) {
    count = 0;
    fail_at = n;
    failed = false;
  }
  // From now on an allocation fails when the memory in use would grow more than `bytes` above
  // what it is now; 0 lifts the limit.
  void LimitMemory(std::size_t bytes) { limit = bytes == 0 ? 0 : in_use + bytes; }
  // The allocations since the last FailAllocation.
  std::size_t Count() const { return count; }
  // Whether an allocation was refused since the last FailAllocation.
  bool Failed() const { return failed; }

  void* allocate(XMLSize_t size) override {
    ++count;
    if (count == fail_at || (limit != 0 && in_use + size > limit)) {
      failed = true;
      throw xercesc::OutOfMemoryException();
    }
    // Each block starts with its size, so that its release lowers the memory in use.
    auto* block = static_cast<std::max_align_t*>(exception_manager.allocate(kHeader + size));
    *reinterpret_cast<std::size_t*>(block) = size;
    in_use += size;
    return block + 1;
  }
  void deallocate(void* p) override {
    if (p == nullptr) {
      return;
    }
    auto* block = static_cast<std::max_align_t*>(p) - 1;
    in_use -= *reinterpret_cast<std::size_t*>(block);
    exception_manager.deallocate(block);
  }
  // An exception's memory is never refused, as with Xerces-C's own manager: the failure under
  // test is the one asked for, not a second one while it is reported.
  xercesc::MemoryManager* getExceptionMemoryManager() override { return &exception_manager; }

private:
  class LPlainMemoryManager : public xercesc::MemoryManager {
  public:
    void* allocate(XMLSize_t size) override {
      try {
        return ::operator new(size);
      } catch (const std::bad_alloc&) {
        throw xercesc::OutOfMemoryException();
      }
    }
    void deallocate(void* p) override { ::operator delete(p); }
    xercesc::MemoryManager* getExceptionMemoryManager() override { return this; }
  };

  static constexpr std::size_t kHeader = sizeof(std::max_align_t);

  LPlainMemoryManager exception_manager;
  std::size_t count = 0;
  std::size_t fail_at = 0;
  std::size_t in_use = 0;
  std::size_t limit = 0;
  bool failed = false;
};

// Xerces-C is not exception-safe when one of its own allocations fails: the parts of a parser,
// scanner or grammar that it was building at that moment are lost (dozens of its constructors
// and scanner steps show it). While an object of this class lives, LeakSanitizer does not count
// what is allocated as leaked; what runs after it, with memory there again, is checked as usual.
class LLeakChecksPaused {
public:
  LLeakChecksPaused() {
#ifdef ZANTOR_LEAK_CHECKS
    __lsan_disable();
#endif
  }
  ~LLeakChecksPaused() {
#ifdef ZANTOR_LEAK_CHECKS
    __lsan_enable();
#endif
  }
  LLeakChecksPaused(const LLeakChecksPaused&) = delete;
  LLeakChecksPaused& operator=(const LLeakChecksPaused&) = delete;
};

// Runs `step` once for every allocation it makes, that allocation failing each time, until a
// run of `step` no longer reaches the failure. After each failing run `check` gets the attempt
// number and what `step` returned, with no allocation failing, so it may go on to the next file
// as the program would. Returns the number of failing runs. The failing runs are not checked for
// leaks (see LLeakChecksPaused); the checks are.
template <typename Step, typename Check>
std::size_t ForEachFailingAllocation(LCountingMemoryManager& manager, Step step, Check check) {
  for (std::size_t n = 1;; ++n) {
    manager.FailAllocation(n);
    auto outcome = [&] {
      const LLeakChecksPaused paused;
      return step();
    }();
    const bool reached = manager.Failed();
    manager.FailAllocation(0);
    if (!reached) {
      return n - 1;
    }
    check(n, outcome);
  }
}

} // namespace zantor::testing_support
