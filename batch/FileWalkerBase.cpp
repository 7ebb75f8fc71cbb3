/*
 * Decides whether a walked file reaches the callback: with no callback nothing is offered, and a
 * path whose last dot is missing or is its very first character is refused before the filter is
 * consulted.
 */
#include "batch/FileWalkerBase.h"

#include "platform/Text.h"

#include <algorithm>

namespace zantor {

bool LFileWalkerBase::ProcessFile(const std::u16string& path) {
  if (callback == nullptr) {
    return false;
  }
  const auto dot = path.rfind(u'.');
  if (dot == std::u16string::npos || dot == 0) {
    return false;
  }
  if (!extensions.empty() && std::find(extensions.begin(), extensions.end(),
                                       ToUpperAscii(path.substr(dot + 1))) == extensions.end()) {
    return false;
  }
  return callback->OnFile(path);
}

} // namespace zantor
