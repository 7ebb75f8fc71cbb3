#pragma once

#include <utility>

namespace zantor {

// An owned descriptor of an open file or pipe, closed when it goes away.
class LFileDescriptor {
public:
  LFileDescriptor() = default;
  explicit LFileDescriptor(int descriptor) : descriptor(descriptor) {}
  ~LFileDescriptor() { Reset(); }
  LFileDescriptor(LFileDescriptor&& other) noexcept : descriptor(other.Release()) {}
  LFileDescriptor& operator=(LFileDescriptor&& other) noexcept {
    Reset(other.Release());
    return *this;
  }

  int Get() const { return descriptor; }
  bool IsOpen() const { return descriptor >= 0; }
  // Closes the descriptor held (if any) and holds `replacement` instead.
  void Reset(int replacement = -1);
  // Hands the descriptor over; nothing is held afterwards.
  int Release() { return std::exchange(descriptor, -1); }
  // Closes now, so that the caller learns about a failing close (deferred write errors).
  bool Close();

private:
  int descriptor = -1;
};

} // namespace zantor
