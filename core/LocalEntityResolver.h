#pragma once

#include <xercesc/util/XMLEntityResolver.hpp>

namespace zantor {

// Installed in every Xerces-C parser of outside input, it holds them to the program's rule of
// local regular files only (platform/LocalFiles.h): a DTD, entity or schema that names something
// other than a regular file (a pipe, a terminal, /dev/stdin, a folder, a file of /proc) is refused
// with "Could not open file". A resource that the XML catalogs (SharedXMLCatalog) map to a local
// file is read from there, under the same rule. Everything else is left to the parser, which has
// no network access (see LXercesPlatform).
class LLocalEntityResolver : public xercesc::XMLEntityResolver {
public:
  xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* resource) override;
};

// The one resolver the program's parsers share; it keeps no state.
LLocalEntityResolver* SharedEntityResolver();

} // namespace zantor
