#include "core/LocationGrammarPool.h"

#include "platform/Text.h"

#include <algorithm>
#include <xercesc/framework/XMLGrammarDescription.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/common/Grammar.hpp>

namespace zantor {

using namespace xercesc;

namespace {

// "a/./b/../c" as "a/c", on the text alone.
std::u16string WithoutDotSegments(const std::u16string& path) {
  std::vector<std::u16string> segments;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find(u'/', start), path.size());
    const std::u16string segment = path.substr(start, end - start);
    if (segment == u"..") {
      if (!segments.empty() && segments.back() != u".." && !segments.back().empty()) {
        segments.pop_back();
      } else {
        segments.push_back(segment);
      }
    } else if (segment != u".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::u16string normal;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    normal += (i > 0 ? u"/" : u"") + segments[i];
  }
  return normal;
}

} // namespace

LLocationGrammarPool::LLocationGrammarPool()
    : XMLGrammarPoolImpl(XMLPlatformUtils::fgMemoryManager) {}

LLocationGrammarPool::LKey LLocationGrammarPool::KeyOf(const XMLGrammarDescription& description) {
  return {static_cast<int>(description.getGrammarType()), TextOf(description.getGrammarKey())};
}

Grammar* LLocationGrammarPool::retrieveGrammar(XMLGrammarDescription* const description) {
  Grammar* grammar = XMLGrammarPoolImpl::retrieveGrammar(description);
  if (grammar != nullptr && description != nullptr) {
    if (const LKey key = KeyOf(*description);
        std::find(taken.begin(), taken.end(), key) == taken.end()) {
      taken.push_back(key);
    }
  }
  return grammar;
}

bool LLocationGrammarPool::cacheGrammar(Grammar* const grammar) {
  const bool cached_now = XMLGrammarPoolImpl::cacheGrammar(grammar);
  if (cached_now) {
    cached.push_back(KeyOf(*grammar->getGrammarDescription()));
  }
  return cached_now;
}

void LLocationGrammarPool::StartParser() {
  taken.clear();
}

void LLocationGrammarPool::StartDocument() {
  cached.clear();
}

bool LLocationGrammarPool::EndDocument(const std::u16string& locations, bool shared) {
  // Every parse has a DTD grammar of this key, which Xerces-C empties at the start of each parse:
  // for a document without a document type declaration (one with locations), whoever cached it,
  // it is the document's own. (A document type declaration with an internal subset fails over a
  // cached one.)
  const LKey dtd_of_the_parse{static_cast<int>(Grammar::DTDGrammarType),
                              TextOf(XMLUni::fgDTDEntityString)};
  bool same = true;
  for (const LKey& key : taken) {
    if ((key == dtd_of_the_parse && !locations.empty()) ||
        std::find(cached.begin(), cached.end(), key) != cached.end()) {
      continue; // or cached by this parse, which then found it in the pool
    }
    const auto origin = origins.find(key);
    same = same && !locations.empty() && origin != origins.end() && origin->second == locations;
  }
  // A grammar cached by a parse that used foreign ones may rest on them: no document matches it.
  for (const LKey& key : cached) {
    origins[key] = same && shared ? locations : std::u16string();
  }
  cached.clear();
  return same;
}

std::u16string LLocationGrammarPool::LocationsOf(const std::u16string& document_path,
                                                 const LXMLInfo& info) {
  if (info.has_doctype) {
    return {};
  }
  // A name need not be UTF-8, so the path is joined as text, not as a file system path.
  const std::u16string folder = document_path.substr(0, document_path.rfind(u'/') + 1);
  const auto resolved = [&](const std::u16string& location) {
    if (location.find(u':') != std::u16string::npos) {
      return location; // a URI (or a name with a drive or scheme), used as written
    }
    return WithoutDotSegments(location.starts_with(u'/') ? location : folder + location);
  };
  std::u16string text;
  for (const std::u16string& value : info.schema_locations) {
    std::size_t index = 0;
    std::size_t start = value.find_first_not_of(u" \t\r\n");
    while (start != std::u16string::npos) {
      const std::size_t end = value.find_first_of(u" \t\r\n", start);
      const std::u16string token = value.substr(start, end - start);
      text += (index++ % 2 == 0 ? token : resolved(token)) + u'\n';
      start = end == std::u16string::npos ? end : value.find_first_not_of(u" \t\r\n", end);
    }
  }
  for (const std::u16string& value : info.no_ns_schema_locations) {
    text += u"\n" + resolved(value) + u'\n';
  }
  return text;
}

} // namespace zantor
