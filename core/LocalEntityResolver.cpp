#include "core/LocalEntityResolver.h"

#include "core/XMLCatalog.h"
#include "platform/LocalFiles.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <memory>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/RuntimeException.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLURL.hpp>

namespace zantor {

using namespace xercesc;

namespace {

// The local path the parser would open for the resource, or empty when it is no local file.
std::u16string LocalPath(const XMLCh* system_id, const XMLCh* base) {
  try {
    // A plain path parses as a relative URL, which names no protocol.
    XMLURL url;
    if (XMLURL::parse(system_id, url) && !url.isRelative()) {
      return url.getProtocol() == XMLURL::File ? TextOf(url.getPath()) : std::u16string();
    }
    if (base != nullptr && *base != 0 && XMLPlatformUtils::isRelative(system_id)) {
      XMLURL base_url;
      if (XMLURL::parse(base, base_url) && !base_url.isRelative()) {
        const XMLURL resolved(base, system_id);
        return resolved.getProtocol() == XMLURL::File ? TextOf(resolved.getPath())
                                                      : std::u16string();
      }
      std::unique_ptr<XMLCh[], void (*)(XMLCh*)> woven(
          XMLPlatformUtils::weavePaths(base, system_id),
          [](XMLCh* text) { XMLPlatformUtils::fgMemoryManager->deallocate(text); });
      return TextOf(woven.get());
    }
  } catch (const OutOfMemoryException&) {
    // Not swallowed: the pipe check would then look at the wrong path, and the parse must end
    // as the parser's own allocation failures end it.
    throw;
  } catch (...) {
    // A reference the URL parser rejects is the parser's own business to report.
  }
  return TextOf(system_id);
}

[[noreturn]] void RefuseNonRegularFile(const XMLCh* name) {
  ThrowXML1(RuntimeException, XMLExcepts::File_CouldNotOpenFile, name);
}

// The local copy that the XML catalogs name for the resource, or null. A catalog that names an
// address elsewhere gives no copy: the reference is read, or refused, as it stands.
InputSource* CatalogCopy(const XMLResourceIdentifier& resource) {
  LXMLCatalog& catalog = SharedXMLCatalog();
  if (catalog.IsEmpty()) {
    return nullptr;
  }
  const std::u16string path = LocalPathOfUri(
      catalog.Resolve(TextOf(resource.getPublicId()), TextOf(resource.getSystemId())));
  if (path.empty()) {
    return nullptr;
  }
  if (CheckResource(path) == LResourceCheck::kNotRegularFile) {
    RefuseNonRegularFile(path.c_str());
  }
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the parser owns it by a plain pointer
  auto* copy = new LocalFileInputSource(path.c_str());
  copy->setPublicId(resource.getPublicId());
  return copy;
}

} // namespace

InputSource* LLocalEntityResolver::resolveEntity(XMLResourceIdentifier* resource) {
  const XMLCh* system_id = resource != nullptr ? resource->getSystemId() : nullptr;
  if (system_id == nullptr || *system_id == 0) {
    return nullptr;
  }
  if (InputSource* copy = CatalogCopy(*resource)) {
    return copy;
  }
  const std::u16string path = LocalPath(system_id, resource->getBaseURI());
  if (!path.empty() && CheckResource(path) == LResourceCheck::kNotRegularFile) {
    RefuseNonRegularFile(system_id);
  }
  return nullptr;
}

LLocalEntityResolver* SharedEntityResolver() {
  static LLocalEntityResolver resolver;
  return &resolver;
}

} // namespace zantor
