#pragma once

#include <string>
#include <vector>

namespace zantor {

// The XML catalog files the user names, in the order they are consulted: those of the
// environment variable XML_CATALOG_FILES (as xmllint reads it: separated by white space, each a
// path or a URI), then those of `registry_list`, the registry value "XMLCatalogFiles" of
// Software\Zantorix (the same form). No catalog of the system (/etc/xml/catalog) is used unless
// it is named, so that a run checks the same way on every machine.
std::vector<std::u16string> UserXMLCatalogFiles(const std::u16string& registry_list);

} // namespace zantor
