#include "core/XercesPlatform.h"

#include "core/XercesFileManager.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLNetAccessor.hpp>

namespace zantor {

using namespace xercesc;

namespace {
// Entity references expanded in one parse, nested ones included. Far above what hand-written
// documents use; a "billion laughs" document hits it within a fraction of a second (the cost of
// reaching the limit grows faster than linearly, so it is not set higher).
constexpr XMLSize_t kEntityExpansionLimit = 50000;
} // namespace

LXercesPlatform::LXercesPlatform() {
  try {
    XMLPlatformUtils::Initialize();
    initialised = true;
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): Xerces-C owns it by a plain pointer
    delete XMLPlatformUtils::fgNetAccessor;
    XMLPlatformUtils::fgNetAccessor = nullptr;
    // Initialize only counts a nested initialisation, after which the file manager is ours.
    if (dynamic_cast<LXercesFileManager*>(XMLPlatformUtils::fgFileMgr) == nullptr) {
      XMLPlatformUtils::fgFileMgr = new LXercesFileManager(XMLPlatformUtils::fgFileMgr);
    }
  } catch (...) {
    initialised = false;
  }
}

LXercesPlatform::~LXercesPlatform() {
  if (initialised) {
    XMLPlatformUtils::Terminate();
  }
}

SecurityManager* SharedSecurityManager() {
  // Set once: parsers on several threads read it at once.
  static SecurityManager* const manager = [] {
    static SecurityManager shared;
    shared.setEntityExpansionLimit(kEntityExpansionLimit);
    return &shared;
  }();
  return manager;
}

} // namespace zantor
