#pragma once

#include <xercesc/util/XercesDefs.hpp>

// Declared in the namespace of the installed Xerces-C version (xercesc_3_2, xercesc_3_3, ...),
// which `xercesc` only aliases.
XERCES_CPP_NAMESPACE_BEGIN
class SecurityManager;
XERCES_CPP_NAMESPACE_END

namespace zantor {

// Initialises the Xerces-C platform for the life of one mode and terminates it afterwards. A
// failing initialisation is ignored: the engines then report themselves unusable.
//
// The platform's network accessor is removed, so no parser of the program ever fetches a DTD,
// entity or schema named by an http or ftp address; such a reference ends that file's parse with
// an error instead of a hang. Its file manager opens files by the program's own conversion of
// paths (LXercesFileManager), so that a file name that is not UTF-8 opens too.
class LXercesPlatform {
public:
  LXercesPlatform();
  ~LXercesPlatform();
  LXercesPlatform(const LXercesPlatform&) = delete;
  LXercesPlatform& operator=(const LXercesPlatform&) = delete;

  bool IsInitialised() const { return initialised; }

private:
  bool initialised = false;
};

// The security manager that every parser of outside input carries: it bounds entity expansion,
// so a "billion laughs" document ends in an error, not in an exhausted machine.
xercesc::SecurityManager* SharedSecurityManager();

} // namespace zantor
