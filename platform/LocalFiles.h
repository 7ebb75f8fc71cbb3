#pragma once

#include <string>
#include <string_view>

// The one rule by which the program's own parsers read what a document names (its DTD, its
// entities, its schemas) and what they quote from it: local regular files only. Every C++ reader
// asks here: the Xerces-C parsers through their entity resolver (core/LocalEntityResolver), the
// libxml2 document of the MSXML engine through its entity loader and its reader of source lines.
// The automation server keeps the same rule in Java (LocalOnly), and a document named on the
// command line or walked in a folder is held to it by FileOpenFailure and the walkers.
namespace zantor {

enum class LResourceCheck {
  // Read it: a local regular file, or nothing that exists (the reader says it is missing).
  kLocalFile,
  // Never fetched: http:, https:, ftp:, or a file: URL that names a host other than localhost.
  kNetworkAddress,
  // Never opened: a pipe, a device, a folder, a file of /proc or /sys. Reading it could take the
  // program's own input (/dev/stdin), wait for ever (a pipe no one writes to, /proc/kmsg) or
  // never end (/dev/zero).
  kNotRegularFile,
};

// `address` is a path or a URL; the path of a file: URL is read percent-decoded, as the parsers
// open it.
LResourceCheck CheckResource(std::u16string_view address);

} // namespace zantor
