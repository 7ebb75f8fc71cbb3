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

  void AddRef() { ++reference_count_; }
  void Release() {
    if (--reference_count_ == 0) {
      delete this;
    }
  }

protected:
  LComObject() = default;

private:
  unsigned reference_count_ = 0;
};

template <class T> class LComRef {
public:
  LComRef() = default;
  LComRef(std::nullptr_t) {}
  explicit LComRef(T* object) : object_(object) { Take(); }
  LComRef(const LComRef& other) : object_(other.object_) { Take(); }
  LComRef(LComRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <class U> LComRef(const LComRef<U>& other) : object_(other.Get()) { Take(); }
  ~LComRef() { Reset(); }

  LComRef& operator=(LComRef other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  void Reset() {
    if (object_ != nullptr) {
      std::exchange(object_, nullptr)->Release();
    }
  }

  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

private:
  void Take() {
    if (object_ != nullptr) {
      object_->AddRef();
    }
  }

  T* object_ = nullptr;
};

template <class T, class... Args> LComRef<T> MakeComObject(Args&&... args) {
  return LComRef<T>(new T(std::forward<Args>(args)...));
}

// The interface `I` of an object, or nothing when the object does not offer it.
template <class I, class T> LComRef<I> QueryInterface(const LComRef<T>& object) {
  return LComRef<I>(dynamic_cast<I*>(object.Get()));
}

} // namespace zantor
