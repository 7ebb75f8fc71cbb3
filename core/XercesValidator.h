#pragma once

#include "core/GuardedParser.h"
#include "core/LocationGrammarPool.h"
#include "core/RecordingParser.h"
#include "core/ValidatorBase.h"
#include "core/XercesValidateResults.h"

#include <memory>
#include <xercesc/dom/DOMImplementation.hpp>

namespace zantor {

// The program's own engine: Xerces-C, validating with the DOM parser or, in SAX mode, with the
// SAX parser. One engine serves many files; the parsers, their grammar caches and the external
// schema locations carry over from file to file.
class LXercesValidator : public LValidatorBase {
public:
  LXercesValidator() = default;
  ~LXercesValidator() override;

  bool Prepare() override;
  void SetSAXMode(bool on) { sax_mode = on; }
  // In SAX mode, keeps the grammars for the later files of the engine, keyed by the locations
  // that the documents name (LLocationGrammarPool), whatever the items' `cache_grammars`; a file
  // whose parse took a grammar of another location is checked again without them. Called before
  // Prepare.
  void CacheGrammarsByLocation();
  std::unique_ptr<LValidateResults> Validate(const LValidationItem& item) override;
  // The same, handing out the pre-scan's record of the document too: the validating parse makes
  // it, so the document is read once (twice only where that parse cannot stand for the scan, see
  // LRecordingParser, and when the item names a schema, whose use depends on the document's own
  // locations before the parse).
  std::unique_ptr<LValidateResults> Validate(const LValidationItem& item, LXMLInfo& info);
  // The same in SAX mode for a caller that checks documents with a document type declaration
  // elsewhere: the parse of such a document ends at the declaration, `info` is then the plain
  // scan's record, and there are no results.
  std::unique_ptr<LValidateResults> ValidateUnlessDocumentType(const LValidationItem& item,
                                                               LXMLInfo& info);
  LGrammarReads LastGrammarReads() const override { return last_grammar_reads; }
  void ForgetGrammars() override;
  // A parse without validation, with a parser of its own that serves every file; null when the
  // engine is not prepared.
  std::unique_ptr<LXercesValidateResults> CheckWellFormed(const LValidationItem& item);

private:
  // Each parses the item's document, filling `info` on the way; true when `info` is the
  // pre-scan's record.
  // Validate without an external schema; `cache` uses and fills the parser's grammar pool.
  // `stop_at_document_type`: in SAX mode the parse ends at a document type declaration
  // (stopped_at_document_type); `info` is then the plain scan's record where the caller leaves
  // such documents to another engine, and nothing where it checks them again itself.
  std::unique_ptr<LXercesValidateResults> ValidateRecording(const LValidationItem& item, bool cache,
                                                            LXMLInfo& info,
                                                            bool stop_at_document_type = false);
  bool ValidateWithSAX(const LValidationItem& item, bool cache, LXercesValidateResults& results,
                       LXMLInfo& info, bool stop_at_document_type = false);
  bool ValidateWithDOM(const LValidationItem& item, bool cache, LXercesValidateResults& results,
                       LXMLInfo& info);
  // Points the SAX parser at the item's schema, given the document's record; false (with the
  // reason in `general`) when the schema cannot serve the document.
  bool UseExternalSchema(const LValidationItem& item, const LXMLInfo& document,
                         LXercesValidateResults& results);
  // Xerces-C leaves a parser that ran out of memory in the middle of its parse, where every
  // later call fails ("parse in progress"), the release of its document pool included. Such a
  // parser is deleted and a fresh one made, so the next file is checked as usual. (The grammar
  // pool by location asks for a fresh parser for each file too.)
  template <typename Parser> void ReplaceParser(std::unique_ptr<Parser>& parser);
  // Tells the grammars that the parse just ended read, given how many the parser kept before.
  template <typename Parser> void NoteGrammarReads(const Parser& parser, std::size_t kept_before);

  // Declared before the parsers, which use it until they are gone.
  std::unique_ptr<LLocationGrammarPool> grammar_pool;
  xercesc::DOMImplementation* dom_implementation = nullptr;
  std::unique_ptr<LRecordingParser<LGuardedDOMParser>> dom_parser;
  std::unique_ptr<LRecordingParser<LGuardedSAXParser>> sax_parser;
  std::unique_ptr<LGuardedSAXParser> well_formed_parser;
  bool sax_mode = false;
  // Set by ValidateUnlessDocumentType for its call; whether the last parse ended at one.
  bool leave_document_type = false;
  bool stopped_at_document_type = false;
  LGrammarReads last_grammar_reads;
};

} // namespace zantor
