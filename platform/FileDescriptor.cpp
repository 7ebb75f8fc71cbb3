#include "platform/FileDescriptor.h"

#include <unistd.h>

namespace zantor {

void LFileDescriptor::Reset(int replacement) {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
  }
  descriptor_ = replacement;
}

bool LFileDescriptor::Close() {
  return ::close(Release()) == 0;
}

} // namespace zantor
