// The program's allocator is mimalloc, linked only into the program (see CMakeLists.txt): its
// malloc and free serve every allocation. Its own `operator new` aborts the program when memory
// runs out, where the C++ library's throws std::bad_alloc, which Xerces-C turns into its
// out-of-memory exception and the program into one file's "out of memory". These replace it with
// the C++ library's behaviour over malloc.
#include <cstdlib>
#include <new>

// The Guidelines Support Library's mark of a pointer that owns what it points to: these functions
// hand out and take back the memory of every `new` and `delete`.
namespace gsl {
template <class T> using owner = T;
} // namespace gsl

namespace {

void* Allocate(std::size_t size, std::size_t alignment) {
  if (size == 0) {
    size = 1;
  }
  while (true) {
    void* block =
        alignment == 0
            ? std::malloc(size)
            : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (block != nullptr) {
      return block;
    }
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) {
      throw std::bad_alloc();
    }
    handler();
  }
}

} // namespace

void* operator new(std::size_t size) {
  return Allocate(size, 0);
}
void* operator new[](std::size_t size) {
  return Allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return Allocate(size, static_cast<std::size_t>(alignment));
}
void operator delete(gsl::owner<void*> block) noexcept {
  std::free(block);
}
void operator delete[](gsl::owner<void*> block) noexcept {
  std::free(block);
}
void operator delete(gsl::owner<void*> block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](gsl::owner<void*> block, std::size_t) noexcept {
  std::free(block);
}
void operator delete(gsl::owner<void*> block, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete[](gsl::owner<void*> block, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete(gsl::owner<void*> block, std::size_t, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete[](gsl::owner<void*> block, std::size_t, std::align_val_t) noexcept {
  std::free(block);
}
