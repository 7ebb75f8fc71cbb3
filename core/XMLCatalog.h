#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zantor {

// OASIS XML Catalogs (1.1), read with Xerces-C: they map the public and system identifiers of
// DTDs and entities, and the addresses of schemas, to other addresses, most often local copies of
// grammars that documents name by http address (DocBook, DITA, JATS, XHTML). Supported entries:
// public, system, uri, rewriteSystem, rewriteURI, systemSuffix, uriSuffix, delegatePublic,
// delegateSystem, delegateURI and nextCatalog, within group elements, with xml:base and the
// prefer attribute ("public" unless a catalog says otherwise); urn:publicid: identifiers are
// unwrapped. Catalog files are read when a lookup first needs them, each once.
//
// A catalog only says where a resource is; whoever reads it still applies the program's rules
// (local regular files only, nothing from the network).
class LXMLCatalog {
public:
  LXMLCatalog();
  ~LXMLCatalog();
  LXMLCatalog(const LXMLCatalog&) = delete;
  LXMLCatalog& operator=(const LXMLCatalog&) = delete;

  // The catalog files to consult, in order: paths (a relative one is taken from the current
  // folder) or file: URIs. Forgets what was read before.
  void SetFiles(const std::vector<std::u16string>& files);
  // The catalog files as absolute file: URIs, in order.
  const std::vector<std::u16string>& GetFileUris() const { return file_uris; }
  bool IsEmpty() const { return file_uris.empty(); }

  // The address that the catalogs give a resource named by a public identifier and a system
  // identifier or URI reference (either may be empty), as an absolute URI or path; empty when no
  // catalog maps it. The identifiers are looked up as external identifiers first (system, then
  // public entries), then the system identifier as a URI (uri entries), as libxml2 does for the
  // resources its loader reads; so a catalog may list a schema either way.
  std::u16string Resolve(std::u16string_view public_id, std::u16string_view system_id);

  // What went wrong reading catalogs so far, one text each ("the XML catalog ... cannot be read:
  // ..."); the texts are handed out once.
  std::vector<std::u16string> TakeProblems();

  // One entry of a catalog file, as its reader makes them.
  struct LEntry;

private:
  struct LFile;
  struct LLookup;

  const LFile& Read(const std::u16string& uri);

  std::vector<std::u16string> file_uris;
  // Parsers on several threads resolve at once; the catalog files are read on first use.
  std::mutex mutex;
  std::map<std::u16string, std::unique_ptr<LFile>> files;
  // The problems with the catalog file each is about; per catalog file the first use of it, by
  // the walk's order of the files checked, then the order of the uses in a file's check.
  std::vector<std::pair<std::u16string, std::u16string>> problems;
  using LUse = std::pair<std::uint64_t, std::uint64_t>;
  std::map<std::u16string, LUse> first_uses;
};

// The place in a batch's walk of the file whose check the calling thread makes from now on, so
// that the catalog problems of a run with several workers come in the order of one: by the first
// file that needed each catalog. Without it (one thread) they come in the order they were met.
void SetCatalogUser(std::uint64_t walk_position);

// The catalogs that every parser of the program consults; none until a mode names them.
LXMLCatalog& SharedXMLCatalog();

} // namespace zantor
