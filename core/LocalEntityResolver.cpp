#include "core/LocalEntityResolver.h"

#include "platform/LocalFiles.h"
#include "platform/Text.h"

#include <memory>
#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/RuntimeException.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLURL.hpp>

namespace zantor {

using namespace xercesc;

namespace {

// The address the parser would open for the resource: a URL, or a path.
std::u16string ResolvedAddress(const XMLCh* system_id, const XMLCh* base) {
  try {
    // A plain path parses as a relative URL, which names no protocol.
    XMLURL url;
    if (XMLURL::parse(system_id, url) && !url.isRelative()) {
      return TextOf(url.getURLText());
    }
    if (base != nullptr && *base != 0 && XMLPlatformUtils::isRelative(system_id)) {
      XMLURL base_url;
      if (XMLURL::parse(base, base_url) && !base_url.isRelative()) {
        const XMLURL resolved(base, system_id);
        return TextOf(resolved.getURLText());
      }
      std::unique_ptr<XMLCh[], void (*)(XMLCh*)> woven(
          XMLPlatformUtils::weavePaths(base, system_id),
          [](XMLCh* text) { XMLPlatformUtils::fgMemoryManager->deallocate(text); });
      return TextOf(woven.get());
    }
  } catch (...) {
    // A reference the URL parser rejects is the parser's own business to report.
  }
  return TextOf(system_id);
}

} // namespace

InputSource* LLocalEntityResolver::resolveEntity(XMLResourceIdentifier* resource) {
  const XMLCh* system_id = resource != nullptr ? resource->getSystemId() : nullptr;
  if (system_id == nullptr || *system_id == 0) {
    return nullptr;
  }
  // A network address is left to the parser: the platform has no network access (see
  // LXercesPlatform), so the parser refuses it with its own error.
  if (CheckResource(ResolvedAddress(system_id, resource->getBaseURI())) ==
      LResourceCheck::kNotRegularFile) {
    ThrowXML1(RuntimeException, XMLExcepts::File_CouldNotOpenFile, system_id);
  }
  return nullptr;
}

LLocalEntityResolver* SharedEntityResolver() {
  static LLocalEntityResolver resolver;
  return &resolver;
}

} // namespace zantor
