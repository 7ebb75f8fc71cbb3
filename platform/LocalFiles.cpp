#include "platform/LocalFiles.h"

#include "platform/Directory.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace zantor {

LResourceCheck CheckResource(std::u16string_view address) {
  if (IsNetworkAddress(address)) {
    return LResourceCheck::kNetworkAddress;
  }
  std::u16string path = LocalPathOfUri(address);
  if (path.empty()) {
    // A file: URL that names a host other than localhost; any other scheme is read as a name.
    if (StartsWithNoCase(address, u"file:")) {
      return LResourceCheck::kNetworkAddress;
    }
    path = address;
  }
  return NamesNonRegularFile(path) ? LResourceCheck::kNotRegularFile : LResourceCheck::kLocalFile;
}

} // namespace zantor
