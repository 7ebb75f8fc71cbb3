#include "core/XercesValidator.h"

#include "core/ReferenceScan.h"
#include "core/XMLInfo.h"
#include "platform/Directory.h"
#include "platform/Text.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

namespace zantor {

using namespace xercesc;

namespace {

std::u16string ParseFailure(const std::u16string& path, std::u16string_view kind,
                            std::u16string_view message) {
  return u"Error during parsing: " + path + u"\n" + std::u16string(kind) + u" message is:\n " +
         std::u16string(message) + u"\n";
}

std::u16string UnexpectedFailure(const std::u16string& path) {
  return u"Unexpected exception during parsing: " + path + u"\n";
}

// Whether a message of the check lies in another file than the document: in a grammar that the
// parse read.
bool HasMessagesElsewhere(const LValidateResults& results, const std::u16string& path) {
  std::u16string document_source;
  for (const LValidateResultEntry& entry : results.entries) {
    if (entry.source.empty() || entry.source == document_source) {
      continue;
    }
    if (!SameFile(entry.source, path)) {
      return true;
    }
    document_source = entry.source;
  }
  return false;
}

} // namespace

LXercesValidator::~LXercesValidator() {
  if (dom_parser) {
    dom_parser->resetDocumentPool();
  }
}

bool LXercesValidator::Prepare() {
  try {
    dom_implementation = DOMImplementationRegistry::getDOMImplementation(u"LS");
    if (!dom_parser) {
      dom_parser = std::make_unique<LRecordingParser<LGuardedDOMParser>>();
    }
    dom_parser->setDoNamespaces(true);
    dom_parser->setDoSchema(true);
    dom_parser->setValidationSchemaFullChecking(true);
    if (!sax_parser) {
      sax_parser = std::make_unique<LRecordingParser<LGuardedSAXParser>>(grammar_pool.get());
      if (grammar_pool) {
        grammar_pool->StartParser();
      }
    }
    sax_parser->setDoNamespaces(true);
    // Always, not automatic: the engine parses only documents that name a grammar (or are given
    // one), and Xerces-C's automatic scheme leaves key and keyref constraints unchecked, so an
    // invalid document would pass as valid.
    sax_parser->setValidationScheme(SAXParser::Val_Always);
    sax_parser->setDoSchema(true);
    sax_parser->setValidationSchemaFullChecking(true);
  } catch (...) {
    // Without an initialised platform, or out of memory, no parser can be made; the engine
    // reports itself unusable.
  }
  return dom_implementation != nullptr && dom_parser != nullptr;
}

void LXercesValidator::CacheGrammarsByLocation() {
  try {
    grammar_pool = std::make_unique<LLocationGrammarPool>();
  } catch (...) {
    // Out of memory: without the pool every file is checked on its own, as the results are.
  }
}

template <typename Parser> void LXercesValidator::ReplaceParser(std::unique_ptr<Parser>& parser) {
  parser.reset();
  Prepare();
  last_grammar_reads = {true, false, true};
}

template <typename Parser>
void LXercesValidator::NoteGrammarReads(const Parser& parser, std::size_t kept_before) {
  const bool cached = parser.KeptGrammarCount() > kept_before;
  last_grammar_reads = {cached || parser.ReadGrammarNotKept(), cached, false};
}

void LXercesValidator::ForgetGrammars() {
  if (sax_parser) {
    sax_parser->resetCachedGrammarPool();
  }
  if (dom_parser) {
    dom_parser->resetCachedGrammarPool();
  }
}

std::unique_ptr<LValidateResults> LXercesValidator::Validate(const LValidationItem& item) {
  LXMLInfo info;
  return Validate(item, info);
}

std::unique_ptr<LValidateResults>
LXercesValidator::ValidateUnlessDocumentType(const LValidationItem& item, LXMLInfo& info) {
  leave_document_type = true;
  auto results = Validate(item, info);
  leave_document_type = false;
  if (stopped_at_document_type) {
    return nullptr;
  }
  return results;
}

std::unique_ptr<LValidateResults> LXercesValidator::Validate(const LValidationItem& item,
                                                             LXMLInfo& info) {
  last_grammar_reads = {};
  stopped_at_document_type = false;
  if (dom_implementation == nullptr || (sax_mode ? !sax_parser : !dom_parser)) {
    ScanDocument(item.path, info);
    return nullptr;
  }
  if (!item.schema.empty() && sax_mode) {
    auto results = std::make_unique<LXercesValidateResults>();
    results->path = item.path;
    ScanDocument(item.path, info);
    ApplyReference(*results, info);
    if (UseExternalSchema(item, info, *results)) {
      LXMLInfo unused;
      ValidateWithSAX(item, item.cache_grammars, *results, unused);
    }
    // Any message, a warning included, makes the file invalid.
    results->valid = results->done && results->GetResultCount() == 0;
    return results;
  }
  if (!grammar_pool || !sax_mode) {
    return ValidateRecording(item, item.cache_grammars, info, leave_document_type);
  }
  grammar_pool->StartDocument();
  // A document type declaration joins its own subset to the grammar, so no grammar of the pool
  // can be taken as the document's: the parse ends there, before any grammar is looked up, and
  // the document is checked as if it were alone.
  auto results_with_pool = ValidateRecording(item, true, info, true);
  if (stopped_at_document_type && leave_document_type) {
    return results_with_pool;
  }
  if (stopped_at_document_type) {
    stopped_at_document_type = false;
    ReplaceParser(sax_parser);
    if (!sax_parser) {
      return results_with_pool;
    }
    info = LXMLInfo();
    return ValidateRecording(item, false, info);
  }
  // Grammars of a parse that broke off (out of memory, say) may be incomplete: no later document
  // takes them as its own.
  const std::u16string locations = results_with_pool->done
                                       ? LLocationGrammarPool::LocationsOf(item.path, info)
                                       : std::u16string();
  if (grammar_pool->EndDocument(locations, !HasMessagesElsewhere(*results_with_pool, item.path))) {
    return results_with_pool;
  }
  // The parser holds grammars that the next document may not name: a new one starts afresh.
  ReplaceParser(sax_parser);
  if (!sax_parser || !results_with_pool->schema_dtd_ref) {
    return results_with_pool;
  }
  // The pool served a grammar of another location: the file is checked as if it were alone.
  info = LXMLInfo();
  return ValidateRecording(item, false, info);
}

std::unique_ptr<LXercesValidateResults>
LXercesValidator::ValidateRecording(const LValidationItem& item, bool cache, LXMLInfo& info,
                                    bool stop_at_document_type) {
  auto results = std::make_unique<LXercesValidateResults>();
  results->path = item.path;
  info.scan_failure = DocumentOpenFailure(item.path);
  if (info.scan_failure.empty()) {
    const bool recorded = sax_mode
                              ? ValidateWithSAX(item, cache, *results, info, stop_at_document_type)
                              : ValidateWithDOM(item, cache, *results, info);
    if (stopped_at_document_type && !leave_document_type) {
      return results; // the caller checks the document again
    }
    if (!recorded) {
      info = LXMLInfo();
      ScanDocument(item.path, info);
    }
  }
  ApplyReference(*results, info);
  if (!results->schema_dtd_ref) {
    // Without a grammar, or without a document to check, the file is not validated: nothing the
    // parse found counts.
    results->done = false;
    results->entries.clear();
    if (info.scan_failure.empty()) {
      results->general.clear();
    }
    return results;
  }
  results->valid = results->done && results->GetResultCount() == 0;
  return results;
}

bool LXercesValidator::UseExternalSchema(const LValidationItem& item, const LXMLInfo& document,
                                         LXercesValidateResults& results) {
  const bool has_schema_location = !document.schema_locations.empty();
  const bool has_no_namespace_location = !document.no_ns_schema_locations.empty();
  LXMLInfo schema;
  const bool has_target_namespace =
      ScanDocument(item.schema, schema) && !schema.target_namespace.empty();
  if (has_target_namespace && has_no_namespace_location) {
    results.general =
        u"Unable to validate XML instance file against this schema.\nReason: The schema defines a "
        u"target namespace and the XML instance uses the noNamespaceSchemaLocation attribute to "
        u"reference a schema.";
    return false;
  }
  if (has_target_namespace || has_schema_location) {
    std::u16string namespace_name = schema.target_namespace;
    if (!has_target_namespace) {
      const std::u16string& location = document.schema_locations.front();
      const auto space = location.find(u' ');
      namespace_name = space == std::u16string::npos ? u"" : location.substr(0, space);
    }
    sax_parser->setExternalSchemaLocation((namespace_name + u" " + item.schema).c_str());
  } else {
    sax_parser->setExternalNoNamespaceSchemaLocation(item.schema.c_str());
  }
  return true;
}

bool LXercesValidator::ValidateWithSAX(const LValidationItem& item, bool cache,
                                       LXercesValidateResults& results, LXMLInfo& info,
                                       bool stop_at_document_type) {
  results.UseSAXHandler().SetEntryLimit(item.entry_limit);
  sax_parser->setErrorHandler(&results.UseSAXHandler());
  sax_parser->cacheGrammarFromParse(cache);
  sax_parser->useCachedGrammarInParse(cache);
  bool recorded = false;
  const std::size_t kept_before = sax_parser->KeptGrammarCount();
  sax_parser->SetStopAtDocumentType(stop_at_document_type);
  try {
    recorded = sax_parser->ParseRecording(item.path, info, !item.schema.empty());
    stopped_at_document_type = sax_parser->StoppedAtDocumentType();
    results.done = true;
  } catch (const OutOfMemoryException& exception) {
    results.general =
        ParseFailure(item.path, u"nXerces Memory Exception", TextOf(exception.getMessage()));
    ReplaceParser(sax_parser);
    return false;
  } catch (const XMLException& exception) {
    results.general =
        ParseFailure(item.path, u"Xerces XML Exception", TextOf(exception.getMessage()));
  } catch (const SAXParseException& exception) {
    results.general =
        ParseFailure(item.path, u"nXerces SAX Exception", TextOf(exception.getMessage()));
  } catch (...) {
    results.general = UnexpectedFailure(item.path);
  }
  NoteGrammarReads(*sax_parser, kept_before);
  sax_parser->setErrorHandler(nullptr);
  return recorded;
}

bool LXercesValidator::ValidateWithDOM(const LValidationItem& item, bool cache,
                                       LXercesValidateResults& results, LXMLInfo& info) {
  // Only a document that names a grammar keeps the outcome of this parse (see Validate).
  dom_parser->setValidationScheme(XercesDOMParser::Val_Always);
  dom_parser->cacheGrammarFromParse(cache);
  dom_parser->useCachedGrammarInParse(cache);
  results.UseSAXHandler().SetEntryLimit(item.entry_limit);
  dom_parser->setErrorHandler(&results.UseSAXHandler());
  bool recorded = false;
  const std::size_t kept_before = dom_parser->KeptGrammarCount();
  try {
    dom_parser->resetDocumentPool();
    recorded = dom_parser->ParseRecording(item.path, info, false);
    dom_parser->getDocument();
    results.done = true;
  } catch (const OutOfMemoryException&) {
    results.general = u"Error during parsing: " + item.path +
                      u"\nOut of memory: the document needs more memory than the program could "
                      u"get.\n";
    ReplaceParser(dom_parser);
    return false;
  } catch (const XMLException& exception) {
    results.general = ParseFailure(item.path, u"XML Exception", TextOf(exception.getMessage()));
  } catch (const DOMException& exception) {
    results.general = u"DOM Error during parsing: " + item.path + u"\nDOMException code is: " +
                      ToText(exception.code) + u"\n";
    XMLCh text[2048];
    if (DOMImplementation::loadDOMExceptionMsg(exception.code, text, 2047)) {
      results.general += u"\nMessage is: " + std::u16string(text);
    }
  } catch (...) {
    results.general = UnexpectedFailure(item.path);
  }
  NoteGrammarReads(*dom_parser, kept_before);
  dom_parser->setErrorHandler(nullptr);
  return recorded;
}

std::unique_ptr<LXercesValidateResults>
LXercesValidator::CheckWellFormed(const LValidationItem& item) {
  if (dom_implementation == nullptr) {
    return nullptr;
  }
  auto results = std::make_unique<LXercesValidateResults>();
  results->path = item.path;
  results->well_formed_only = true;
  // A file that cannot be opened is not checked at all (and a pipe is never waited on): its line
  // says why instead of a plain "failed".
  results->general = DocumentOpenFailure(item.path);
  if (!results->general.empty()) {
    return results;
  }
  if (!well_formed_parser) {
    try {
      well_formed_parser = std::make_unique<LGuardedSAXParser>();
    } catch (...) {
      // Out of memory before the parse: the file's line says so, as when it happens during one.
      results->general = UnexpectedFailure(item.path);
      return results;
    }
    well_formed_parser->setDoNamespaces(false);
    well_formed_parser->setValidationScheme(SAXParser::Val_Never);
    well_formed_parser->setDoSchema(false);
    well_formed_parser->setValidationSchemaFullChecking(false);
    well_formed_parser->setLoadExternalDTD(false);
  }
  well_formed_parser->setErrorHandler(&results->UseSAXHandler());
  try {
    well_formed_parser->parse(item.path.c_str());
    results->done = true;
    results->well_formed = results->GetResultCount() == 0;
  } catch (const XMLException& exception) {
    results->general = ParseFailure(item.path, u"XML Exception", TextOf(exception.getMessage()));
  } catch (const SAXParseException& exception) {
    results->general = ParseFailure(item.path, u"SAX Exception", TextOf(exception.getMessage()));
  } catch (...) {
    results->general = UnexpectedFailure(item.path);
  }
  if (!results->done) {
    // A parse that ended in an exception may leave the parser in the middle of it (out of
    // memory): the next file gets a new one.
    well_formed_parser.reset();
  } else {
    well_formed_parser->setErrorHandler(nullptr);
  }
  return results;
}

} // namespace zantor
