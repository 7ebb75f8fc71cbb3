#pragma once

#include <utility>

// Counted references for the objects that the class factory hands out (the outside
// components' application and document objects). One intrusive count per object; LComRef is
// the only holder type, so every owner takes and releases its reference the same way.
namespace zantor {

class LComObject {
public:
  virtual ~LComObject() = default;
  LComObject(const LComObject&) = delete;
  LComObject& operator=(const LComObject&) = delete;

  void AddRef() { ++reference_count; }
  void Release() {
    if (--reference_count == 0) {
      delete this;
    }
  }

protected:
  LComObject() = default;

private:
  unsigned reference_count = 0;
};

template <class T> class LComRef {
public:
  LComRef() = default;
  LComRef(std::nullptr_t) {}
  explicit LComRef(T* object) : object(object) { Take(); }
  LComRef(const LComRef& other) : object(other.object) { Take(); }
  LComRef(LComRef&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
  template <class U> LComRef(const LComRef<U>& other) : object(other.Get()) { Take(); }
  ~LComRef() { Reset(); }

  LComRef& operator=(LComRef other) noexcept {
    std::swap(object, other.object);
    return *this;
  }

  void Reset() {
    if (object != nullptr) {
      std::exchange(object, nullptr)->Release();
    }
  }

  T* Get() const { return object; }
  T* operator->() const { return object; }
  T& operator*() const { return *object; }
  explicit operator bool() const { return object != nullptr; }

private:
  void Take() {
    if (object != nullptr) {
      object->AddRef();
    }
  }

  T* object = nullptr;
};

template <class T, class... Args> LComRef<T> MakeComObject(Args&&... args) {
  return LComRef<T>(new T(std::forward<Args>(args)...));
}

// The interface `I` of an object, or nothing when the object does not offer it.
template <class I, class T> LComRef<I> QueryInterface(const LComRef<T>& object) {
  return LComRef<I>(dynamic_cast<I*>(object.Get()));
}

} // namespace zantor
