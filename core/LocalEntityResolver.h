#pragma once

#include <xercesc/util/XMLEntityResolver.hpp>

namespace zantor {

// Installed in every Xerces-C parser of outside input. A DTD, entity or schema that names
// something other than a regular file (a pipe, a terminal, /dev/stdin, a folder) is refused
// with "Could not open file", because reading it would wait for ever or never end. A resource
// that the XML catalogs (SharedXMLCatalog) map to a local file is read from there, under the
// same rule. Everything else is left to the parser, which has no network access (see
// LXercesPlatform).
class LLocalEntityResolver : public xercesc::XMLEntityResolver {
public:
  xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* resource) override;
};

// The one resolver the program's parsers share; it keeps no state.
LLocalEntityResolver* SharedEntityResolver();

} // namespace zantor
