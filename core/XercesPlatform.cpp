#include "core/XercesPlatform.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLNetAccessor.hpp>

namespace zantor {

using namespace xercesc;

namespace {
// Far above what any real document declares, far below what exhausts memory.
constexpr XMLSize_t kEntityExpansionLimit = 100000;
} // namespace

LXercesPlatform::LXercesPlatform() {
  try {
    XMLPlatformUtils::Initialize();
    initialised_ = true;
    delete XMLPlatformUtils::fgNetAccessor;
    XMLPlatformUtils::fgNetAccessor = nullptr;
  } catch (...) {
    initialised_ = false;
  }
}

LXercesPlatform::~LXercesPlatform() {
  if (initialised_) {
    XMLPlatformUtils::Terminate();
  }
}

SecurityManager* SharedSecurityManager() {
  static SecurityManager manager;
  manager.setEntityExpansionLimit(kEntityExpansionLimit);
  return &manager;
}

std::u16string MessageOf(const XMLException& exception) {
  const XMLCh* message = exception.getMessage();
  return message == nullptr ? std::u16string() : std::u16string(message);
}

} // namespace zantor
