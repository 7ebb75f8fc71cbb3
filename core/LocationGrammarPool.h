#pragma once

#include "core/XMLInfo.h"

#include <map>
#include <string>
#include <utility>
#include <vector>
#include <xercesc/framework/XMLGrammarPoolImpl.hpp>

namespace zantor {

// A grammar pool for many documents of one run that keeps the verdicts of uncached parses.
// Xerces-C keys the grammars of a pool by target namespace (a DTD by its root element), so a
// document that names another schema of a namespace already cached would be checked against the
// cached one. This pool remembers, for each grammar, the grammar locations named by the document
// whose parse cached it; a parse that took a grammar from the pool counts as checked against the
// right grammars only when its document names the very same locations. Otherwise the caller
// checks the document again without the pool.
class LLocationGrammarPool : public xercesc::XMLGrammarPoolImpl {
public:
  LLocationGrammarPool();

  xercesc::Grammar* retrieveGrammar(xercesc::XMLGrammarDescription* const description) override;
  bool cacheGrammar(xercesc::Grammar* const grammar) override;

  // Called when the parser that uses the pool is new: Xerces-C's parser keeps the grammars it
  // took from the pool for its later parses without asking the pool again, so all that it took
  // since it was made counts for each of its parses.
  void StartParser();
  // Called before each parse.
  void StartDocument();
  // Called after it with the grammar locations that its document names (empty when they cannot
  // be told, as with a document type declaration, whose internal subset joins the grammar):
  // true when every grammar that the parser took from the pool came from a document that named
  // the same. When false, the caller starts a new parser before the next parse. `shared`: the
  // grammars that this parse cached may serve later documents; not when reading them gave
  // messages, which a later document checked alone would get too.
  bool EndDocument(const std::u16string& locations, bool shared = true);

  // The grammar locations that a document names, each resolved against the document's folder;
  // empty for a document with a document type declaration.
  static std::u16string LocationsOf(const std::u16string& document_path, const LXMLInfo& info);

private:
  using LKey = std::pair<int, std::u16string>;
  static LKey KeyOf(const xercesc::XMLGrammarDescription& description);

  std::map<LKey, std::u16string> origins;
  // Taken by the parser since StartParser, and cached by the current parse.
  std::vector<LKey> taken;
  std::vector<LKey> cached;
};

} // namespace zantor
