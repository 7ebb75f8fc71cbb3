/*
 * Resolves public and system identifiers and URIs through XML catalogs. Resolve normalises the
 * identifiers, then runs an LLookup over the configured catalog files. Each catalog is parsed once
 * by Read through LCatalogHandler into a flat entry list, which is cached. The lookup tries the
 * entry kinds in a fixed order and follows nextCatalog and delegate entries to further catalogs.
 * One mutex, taken by SetFiles, Resolve and TakeProblems, guards the shared lists. Read failures
 * become problems, ordered by the walk position that each thread sets with SetCatalogUser.
 */
#include "core/XMLCatalog.h"

#include "core/XercesPlatform.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <algorithm>
#include <set>
#include <utility>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLURL.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace zantor {

using namespace xercesc;

namespace {

// Only elements in this namespace become entries; a catalog written in any other namespace yields
// none.
constexpr std::u16string_view kCatalogNamespace = u"urn:oasis:names:tc:entity:xmlns:xml:catalog";
// The prefix is matched without regard to case, and UnwrappedPublicId decodes the rest of the URN.
constexpr std::u16string_view kPublicIdUrn = u"urn:publicid:";
// Chains of nextCatalog and delegate entries end here, so that catalogs that name each other end.
constexpr int kMaxCatalogDepth = 16;

// White space collapsed to single spaces and trimmed, as public identifiers are compared.
std::u16string NormalisedPublicId(std::u16string_view text) {
  std::u16string normal;
  for (const char16_t c : text) {
    // Only these four characters count as white space.
    const bool space = c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
    if (!space) {
      normal += c;
    } else if (!normal.empty() && normal.back() != u' ') {
      normal += u' ';
    }
  }
  // A trailing run leaves a single space, removed here. For example, "  -//A//DTD", a line break,
  // " X//EN " gives "-//A//DTD X//EN".
  if (!normal.empty() && normal.back() == u' ') {
    normal.pop_back();
  }
  return normal;
}

// A urn:publicid: URN as the public identifier it stands for.
std::u16string UnwrappedPublicId(std::u16string_view urn) {
  std::u16string text;
  // Skipping the prefix length is in range because the caller has already checked the prefix with
  // IsPublicIdUrn.
  const std::u16string_view body = urn.substr(kPublicIdUrn.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    const std::u16string_view rest = body.substr(i);
    if (rest.starts_with(u"+")) {
      text += u' ';
    } else if (rest.starts_with(u"::")) {
      text += u"::";
      ++i;
    } else if (rest.starts_with(u":")) {
      // So urn:publicid:-:Example:DTD+Doc:EN gives "-//Example//DTD Doc//EN".
      text += u"//";
    } else if (rest.starts_with(u";")) {
      text += u"::";
    } else if (rest.size() >= 3 && rest[0] == u'%' && HexDigitValue(rest[1]) >= 0 &&
               HexDigitValue(rest[2]) >= 0) {
      text += static_cast<char16_t>(HexDigitValue(rest[1]) * 16 + HexDigitValue(rest[2]));
      i += 2;
    } else {
      text += body[i];
    }
  }
  return text;
}

bool IsPublicIdUrn(std::u16string_view text) {
  return StartsWithNoCase(text, kPublicIdUrn);
}

// `reference` resolved against the absolute URI `base` (a URI reference with a scheme, or a
// path, stays as it is).
std::u16string ResolvedAgainst(std::u16string_view base, std::u16string_view reference) {
  // An empty reference, a reference with a scheme, or an empty base is returned unchanged.
  if (reference.empty() || HasUriScheme(reference) || base.empty()) {
    return std::u16string(reference);
  }
  // A rooted path becomes a file URI rather than taking the base's scheme; a "//" network
  // reference is excluded from this.
  if (reference.front() == u'/' && !reference.starts_with(u"//")) {
    return FileUriOf(reference);
  }
  // Xerces-C's XMLURL does the resolution. If it throws on input it cannot parse, the reference is
  // kept unresolved.
  try {
    const std::u16string base_text(base);
    const std::u16string reference_text(reference);
    const XMLURL resolved(base_text.c_str(), reference_text.c_str());
    return TextOf(resolved.getURLText());
  } catch (...) {
    return std::u16string(reference);
  }
}

} // namespace

// There is one kind per catalog element that yields an entry. The lookup tries the kinds in a
// fixed order that depends on the mode.
enum class LCatalogEntryKind {
  kPublic,
  kSystem,
  kUri,
  kRewriteSystem,
  kRewriteUri,
  kSystemSuffix,
  kUriSuffix,
  kDelegatePublic,
  kDelegateSystem,
  kDelegateUri,
  kNextCatalog,
};

struct LXMLCatalog::LEntry {
  LCatalogEntryKind kind;
  // The identifier, start string or suffix matched; empty for nextCatalog.
  std::u16string match;
  // The absolute address: the resource, the rewrite prefix or the catalog.
  std::u16string target;
  // The prefer setting in force where the entry stood. It decides whether a public entry serves an
  // identifier that also has a system part.
  bool prefer_public = true;
};

struct LXMLCatalog::LFile {
  // These are in document order. nextCatalog entries among them are followed only after every
  // other entry of the file failed to decide.
  std::vector<LEntry> entries;
};

namespace {

struct LEntryForm {
  std::u16string_view element;
  LCatalogEntryKind kind;
  std::u16string_view match_attribute;
  std::u16string_view target_attribute;
};

// Maps each element name to its kind and to the attributes that hold its match and its target.
// nextCatalog has no match attribute.
constexpr LEntryForm kEntryForms[] = {
    {u"public", LCatalogEntryKind::kPublic, u"publicId", u"uri"},
    {u"system", LCatalogEntryKind::kSystem, u"systemId", u"uri"},
    {u"uri", LCatalogEntryKind::kUri, u"name", u"uri"},
    {u"rewriteSystem", LCatalogEntryKind::kRewriteSystem, u"systemIdStartString", u"rewritePrefix"},
    {u"rewriteURI", LCatalogEntryKind::kRewriteUri, u"uriStartString", u"rewritePrefix"},
    {u"systemSuffix", LCatalogEntryKind::kSystemSuffix, u"systemIdSuffix", u"uri"},
    {u"uriSuffix", LCatalogEntryKind::kUriSuffix, u"uriSuffix", u"uri"},
    {u"delegatePublic", LCatalogEntryKind::kDelegatePublic, u"publicIdStartString", u"catalog"},
    {u"delegateSystem", LCatalogEntryKind::kDelegateSystem, u"systemIdStartString", u"catalog"},
    {u"delegateURI", LCatalogEntryKind::kDelegateUri, u"uriStartString", u"catalog"},
    {u"nextCatalog", LCatalogEntryKind::kNextCatalog, u"", u"catalog"},
};

std::u16string AttributeOf(const Attributes& attributes, std::u16string_view name) {
  const std::u16string key(name);
  // The attribute is looked up with an empty namespace URI, so a namespaced attribute of the same
  // local name does not match.
  return TextOf(attributes.getValue(u"", key.c_str()));
}

// Reads the entries of one catalog document; elements of other namespaces are passed over.
class LCatalogHandler : public DefaultHandler {
public:
  LCatalogHandler(const std::u16string& uri, std::vector<LXMLCatalog::LEntry>& entries)
      : entries(entries) {
    // The bottom scope has the catalog's own URI as its base and prefers public, which are the
    // defaults for the top element.
    scopes.push_back({uri, true});
  }

  void startElement(const XMLCh* const uri, const XMLCh* const local_name, const XMLCh* const,
                    const Attributes& attributes) override {
    // Each element starts from its parent's scope, so xml:base and prefer are inherited and are
    // undone at its end tag.
    LScope scope = scopes.back();
    if (const XMLCh* base = attributes.getValue(u"http://www.w3.org/XML/1998/namespace", u"base")) {
      // xml:base may itself be relative; it resolves against the inherited base, so nested bases
      // chain.
      scope.base = ResolvedAgainst(scope.base, TextOf(base));
    }
    // A scope is pushed for every element, whatever its namespace, so each pop in endElement
    // matches a push.
    scopes.push_back(scope);
    if (TextOf(uri) != kCatalogNamespace) {
      return;
    }
    const std::u16string name = TextOf(local_name);
    // prefer is honoured only on catalog and group. "system" turns the public preference off, and
    // any other non-empty value turns it on.
    if (const std::u16string prefer = AttributeOf(attributes, u"prefer");
        (name == u"catalog" || name == u"group") && !prefer.empty()) {
      scopes.back().prefer_public = prefer != u"system";
    }
    // The element names in the table are distinct, so one element yields at most one entry.
    for (const auto& form : kEntryForms) {
      if (name != form.element) {
        continue;
      }
      std::u16string match = form.match_attribute.empty()
                                 ? std::u16string()
                                 : AttributeOf(attributes, form.match_attribute);
      const std::u16string target = AttributeOf(attributes, form.target_attribute);
      // An entry that lacks its target, or lacks its match where the form needs one, is dropped.
      if (target.empty() || (!form.match_attribute.empty() && match.empty())) {
        return;
      }
      if (form.kind == LCatalogEntryKind::kPublic ||
          form.kind == LCatalogEntryKind::kDelegatePublic) {
        // Public identifiers are normalised once here, so lookups can compare them directly with
        // the normalised query.
        match = NormalisedPublicId(match);
      }
      // The target resolves against the base in force for this element, including its own
      // xml:base.
      entries.push_back(LXMLCatalog::LEntry{form.kind, std::move(match),
                                            ResolvedAgainst(scopes.back().base, target),
                                            scopes.back().prefer_public});
    }
  }

  void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override {
    scopes.pop_back();
  }

  // Rethrown so that Read's catch turns it into a problem, with its position, and the catalog
  // keeps no entries.
  void fatalError(const SAXParseException& exception) override { throw exception; }

private:
  struct LScope {
    std::u16string base;
    bool prefer_public;
  };
  std::vector<LXMLCatalog::LEntry>& entries;
  std::vector<LScope> scopes;
};

std::u16string ParseProblem(const std::u16string& uri, std::u16string_view message) {
  return u"the XML catalog " + uri + u" cannot be read: " + std::u16string(message);
}

} // namespace

// One resolution: the catalogs visited, so that a chain that returns to a catalog ends.
struct LXMLCatalog::LLookup {
  LXMLCatalog& catalogs;
  std::u16string public_id;
  std::u16string system_id;
  bool by_uri = false;
  // Holds the catalogs this lookup has entered. A second visit returns undecided, which ends
  // cycles between catalogs.
  std::set<std::u16string> visited;

  // The target, when a catalog of `list` decides; `decided` also when delegation ended the
  // lookup without one.
  std::u16string InList(const std::vector<std::u16string>& list, bool& decided, int depth) {
    // Catalogs are tried in list order. The first that decides ends the list, even if it decided
    // on no target.
    for (const auto& uri : list) {
      std::u16string target = InCatalog(uri, decided, depth);
      if (decided) {
        return target;
      }
    }
    return {};
  }

  std::u16string InCatalog(const std::u16string& uri, bool& decided, int depth) {
    // Beyond 16 levels, or on a repeat visit, the catalog is passed over as if it had no match.
    if (depth > kMaxCatalogDepth || !visited.insert(uri).second) {
      return {};
    }
    // The reference stays valid while deeper catalogs are read, because each file lives in its own
    // heap object.
    const LFile& file = catalogs.Read(uri);
    std::u16string target =
        by_uri ? UriEntries(file, decided, depth) : ExternalIdEntries(file, decided, depth);
    if (decided) {
      return target;
    }
    // nextCatalog entries are followed only when nothing in this file decided, in document order
    // and one level deeper.
    std::vector<std::u16string> next;
    for (const auto& entry : file.entries) {
      if (entry.kind == LCatalogEntryKind::kNextCatalog) {
        next.push_back(entry.target);
      }
    }
    return InList(next, decided, depth + 1);
  }

  static const LEntry* Exact(const LFile& file, LCatalogEntryKind kind,
                             const std::u16string& name) {
    for (const auto& entry : file.entries) {
      // Returns the first entry of that kind, in document order, whose match equals the name
      // exactly.
      if (entry.kind == kind && entry.match == name) {
        return &entry;
      }
    }
    return nullptr;
  }

  // The entry of the longest start string (or suffix) that `name` has.
  static const LEntry* Longest(const LFile& file, LCatalogEntryKind kind,
                               const std::u16string& name, bool suffix) {
    const LEntry* best = nullptr;
    for (const auto& entry : file.entries) {
      const bool matches = suffix ? name.ends_with(entry.match) : name.starts_with(entry.match);
      // Only a strictly longer match replaces the best one so far, so ties in length keep the
      // earlier entry.
      if (entry.kind == kind && matches &&
          (best == nullptr || entry.match.size() > best->match.size())) {
        best = &entry;
      }
    }
    return best;
  }

  // The catalogs of the delegate entries that `name` starts with, longest start string first.
  static std::vector<std::u16string> Delegates(const LFile& file, LCatalogEntryKind kind,
                                               const std::u16string& name, bool public_only) {
    std::vector<const LEntry*> matches;
    for (const auto& entry : file.entries) {
      // public_only is set for delegatePublic when the query also has a system id; it drops
      // entries made under prefer="system".
      if (entry.kind == kind && name.starts_with(entry.match) &&
          (!public_only || entry.prefer_public)) {
        matches.push_back(&entry);
      }
    }
    // The sort is stable, so delegates whose start strings have equal length stay in document
    // order.
    std::stable_sort(matches.begin(), matches.end(), [](const LEntry* a, const LEntry* b) {
      return a->match.size() > b->match.size();
    });
    std::vector<std::u16string> catalogs;
    catalogs.reserve(matches.size());
    for (const LEntry* entry : matches) {
      catalogs.push_back(entry->target);
    }
    return catalogs;
  }

  // Delegation ends the lookup in this catalog chain: the delegated catalogs answer alone, with
  // only the identifier that was delegated.
  std::u16string Delegate(const std::vector<std::u16string>& delegates, bool keep_public,
                          bool& decided, int depth) {
    // The new lookup carries only the delegated identifier and a copy of the visited set, so
    // catalogs on the current chain are not entered again.
    LLookup delegated{catalogs, keep_public ? public_id : u"", keep_public ? u"" : system_id,
                      by_uri, visited};
    bool found = false;
    const std::u16string target = delegated.InList(delegates, found, depth + 1);
    // The lookup is decided even when the delegated catalogs find nothing. No nextCatalog, and no
    // later catalog of the list, is consulted then.
    decided = true;
    return found ? target : std::u16string();
  }

  std::u16string ExternalIdEntries(const LFile& file, bool& decided, int depth) {
    // System forms come in the order exact, longest rewrite, longest suffix, then delegation. All
    // of them come before any public entry of this catalog.
    if (!system_id.empty()) {
      if (const LEntry* entry = Exact(file, LCatalogEntryKind::kSystem, system_id)) {
        decided = true;
        return entry->target;
      }
      if (const LEntry* entry =
              Longest(file, LCatalogEntryKind::kRewriteSystem, system_id, false)) {
        decided = true;
        // For example, start string "ab", prefix "X" and system id "abc" give "Xc".
        return entry->target + system_id.substr(entry->match.size());
      }
      if (const LEntry* entry = Longest(file, LCatalogEntryKind::kSystemSuffix, system_id, true)) {
        decided = true;
        return entry->target;
      }
      if (const auto delegates =
              Delegates(file, LCatalogEntryKind::kDelegateSystem, system_id, false);
          !delegates.empty()) {
        return Delegate(delegates, false, decided, depth);
      }
    }
    // Public entries are reached only when no system form of this catalog decided.
    if (!public_id.empty()) {
      // With prefer="system", a public entry serves only an identifier without a system part.
      for (const auto& entry : file.entries) {
        if (entry.kind == LCatalogEntryKind::kPublic && entry.match == public_id &&
            (entry.prefer_public || system_id.empty())) {
          decided = true;
          return entry.target;
        }
      }
      if (const auto delegates =
              Delegates(file, LCatalogEntryKind::kDelegatePublic, public_id, !system_id.empty());
          !delegates.empty()) {
        return Delegate(delegates, true, decided, depth);
      }
    }
    return {};
  }

  std::u16string UriEntries(const LFile& file, bool& decided, int depth) {
    // URIs use the same order as system ids: exact, longest rewrite, longest suffix, then
    // delegation.
    if (const LEntry* entry = Exact(file, LCatalogEntryKind::kUri, system_id)) {
      decided = true;
      return entry->target;
    }
    if (const LEntry* entry = Longest(file, LCatalogEntryKind::kRewriteUri, system_id, false)) {
      decided = true;
      return entry->target + system_id.substr(entry->match.size());
    }
    if (const LEntry* entry = Longest(file, LCatalogEntryKind::kUriSuffix, system_id, true)) {
      decided = true;
      return entry->target;
    }
    if (const auto delegates = Delegates(file, LCatalogEntryKind::kDelegateUri, system_id, false);
        !delegates.empty()) {
      return Delegate(delegates, false, decided, depth);
    }
    return {};
  }
};

namespace {
// The check that the calling thread makes: its file's place in the walk, and how many catalog
// files it consulted so far.
struct LCatalogUser {
  // Set by SetCatalogUser and stamped on every Read, so a catalog's problem can be sorted by the
  // file that first needed it.
  std::uint64_t walk_position = 0;
  // Counts Read calls since the last SetCatalogUser, which orders catalog uses within one file.
  std::uint64_t uses = 0;
};
// Kept per thread, so concurrent checks each stamp their own file's position.
thread_local LCatalogUser current_user;
} // namespace

void SetCatalogUser(std::uint64_t walk_position) {
  // The count restarts at 0 for each new file.
  current_user = {walk_position, 0};
}

LXMLCatalog::LXMLCatalog() = default;
LXMLCatalog::~LXMLCatalog() = default;

void LXMLCatalog::SetFiles(const std::vector<std::u16string>& list) {
  const std::lock_guard lock(mutex);
  file_uris.clear();
  // Clearing the cached files and first uses makes the next Resolve read the catalogs of the new
  // list afresh.
  files.clear();
  first_uses.clear();
  for (const auto& file : list) {
    // Plain paths become file URIs, the form that Read and the visited sets key on.
    file_uris.push_back(HasUriScheme(file) ? file : FileUriOf(file));
  }
}

const LXMLCatalog::LFile& LXMLCatalog::Read(const std::u16string& uri) {
  // Every consultation is stamped, cached or not, with the calling thread's walk position and a
  // use number.
  const LUse use{current_user.walk_position, current_user.uses++};
  const auto [first, unused] = first_uses.try_emplace(uri, use);
  // Keeps the smallest use seen so far for this catalog.
  first->second = std::min(first->second, use);
  // The entry is created empty before parsing. A catalog that fails to read therefore stays cached
  // empty and records its problem only once.
  auto& file = files[uri];
  if (file) {
    return *file;
  }
  file = std::make_unique<LFile>();
  // Catalogs are read from local files only, like every other resource.
  const std::u16string path = LocalPathOfUri(uri);
  // A URI with no local path is not fetched. It is recorded as a problem and contributes no
  // entries.
  if (path.empty()) {
    problems.push_back({uri, ParseProblem(uri, u"it is not a local file")});
    return *file;
  }
  std::vector<LEntry> entries;
  try {
    const std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader());
    LCatalogHandler handler(uri, entries);
    reader->setContentHandler(&handler);
    reader->setErrorHandler(&handler);
    // Namespaces are on because the handler selects elements by namespace URI.
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
    // The catalog DTD that catalogs name is never needed, and no entity of a catalog is read.
    reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    reader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    reader->setProperty(XMLUni::fgXercesSecurityManager, SharedSecurityManager());
    reader->parse(path.c_str());
  } catch (const SAXParseException& exception) {
    // A position of 0 or less means none is known, so the prefix is left out.
    const auto line = static_cast<std::int64_t>(exception.getLineNumber());
    problems.push_back({uri, ParseProblem(uri, (line > 0 ? u"line " + ToText(line) + u": " : u"") +
                                                   TextOf(exception.getMessage()))});
    return *file;
  } catch (const XMLException& exception) {
    problems.push_back({uri, ParseProblem(uri, TextOf(exception.getMessage()))});
    return *file;
  } catch (...) {
    problems.push_back({uri, ParseProblem(uri, u"it could not be parsed")});
    return *file;
  }
  // Entries are kept only after a complete parse; any failure leaves the catalog without entries.
  file->entries = std::move(entries);
  return *file;
}

std::u16string LXMLCatalog::Resolve(std::u16string_view public_id, std::u16string_view system_id) {
  const std::lock_guard lock(mutex);
  // With no catalogs configured, nothing resolves, and the empty result means unresolved.
  if (file_uris.empty()) {
    return {};
  }
  // A public id given as a urn:publicid: URN is unwrapped before it is normalised.
  std::u16string public_text = NormalisedPublicId(
      IsPublicIdUrn(public_id) ? UnwrappedPublicId(public_id) : std::u16string(public_id));
  std::u16string system_text(system_id);
  // A system id that is a publicid URN supplies the public id when none was given, and it is never
  // used as a system id.
  if (IsPublicIdUrn(system_text)) {
    if (public_text.empty()) {
      public_text = NormalisedPublicId(UnwrappedPublicId(system_text));
    }
    system_text.clear();
  }
  bool decided = false;
  LLookup external{*this, public_text, system_text, false, {}};
  std::u16string target = external.InList(file_uris, decided, 0);
  // If the lookup is still undecided and there is a system id, that id is tried again as a URI
  // against the uri, rewrite, suffix and delegate entries for URIs, with a fresh visited set.
  if (decided || system_text.empty()) {
    return target;
  }
  LLookup by_uri{*this, u"", system_text, true, {}};
  return by_uri.InList(file_uris, decided, 0);
}

std::vector<std::u16string> LXMLCatalog::TakeProblems() {
  const std::lock_guard lock(mutex);
  // In the order of the files that first needed each catalog: the order one thread meets them.
  std::stable_sort(problems.begin(), problems.end(), [this](const auto& one, const auto& other) {
    // operator[] reads the first use that Read recorded for the problem's catalog.
    return first_uses[one.first] < first_uses[other.first];
  });
  std::vector<std::u16string> texts;
  // exchange empties the list, so each problem is handed out only once.
  for (auto& problem : std::exchange(problems, {})) {
    texts.push_back(std::move(problem.second));
  }
  return texts;
}

LXMLCatalog& SharedXMLCatalog() {
  // There is one catalog for the whole program, made on first use; C++ makes this initialisation
  // safe under concurrent first calls.
  static LXMLCatalog catalog;
  return catalog;
}

} // namespace zantor
