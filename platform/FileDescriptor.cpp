/*
 * Reset closes any held descriptor first; Close releases before closing, so nothing stays held.
 */
#include "platform/FileDescriptor.h"

#include <unistd.h>

namespace zantor {

void LFileDescriptor::Reset(int replacement) {
  if (descriptor >= 0) {
    ::close(descriptor);
  }
  descriptor = replacement;
}

bool LFileDescriptor::Close() {
  return ::close(Release()) == 0;
}

} // namespace zantor
