#pragma once

#include "core/GuardedParser.h"
#include "core/XMLInfo.h"
#include "core/XMLInfoSAXDocumentHandler.h"
#include "platform/Text.h"

#include <optional>
#include <string>
#include <type_traits>
#include <xercesc/internal/VecAttributesImpl.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>

namespace zantor {

// A validating guarded parser (SAX or DOM) that, during its own parse, also makes the record of
// the pre-scan (ScanDocument), so that a document is read once. The record is the pre-scan's as
// long as this parse sees the document as the plain, non-validating scan does; it says when it
// did not, and the caller then scans the document for the record:
// - the parse broke off (a fatal error, an exception, a document limit): the scan's failure text
//   must come from the scan's own parse;
// - it expanded an entity declared outside the internal subset, or added default attributes to a
//   document with a document type declaration: the scan does not read the external subset.
// Until the root element's start tag has been read the document's reference is not known; when
// the start tag names no grammar, the validation's messages would all be thrown away, so the
// parse keeps only its fatal errors.
template <class Guarded> class LRecordingParser : public Guarded {
public:
  using Guarded::Guarded;

  // Parses `path` and fills `info`; true when `info` is what ScanDocument would record (with
  // `scan_failure` empty), false when the caller must scan for it. `grammar_given`: the caller
  // set a grammar of its own (an external schema location), so every message counts whatever
  // the document names. Exceptions of the parse pass on, as from `parse`.
  bool ParseRecording(const std::u16string& path, LXMLInfo& info, bool grammar_given) {
    stopped_at_document_type = false;
    LXMLInfoSAXDocumentHandler handler(info, {});
    LErrorTee tee(this->getErrorHandler());
    state.emplace(info, handler, tee);
    state->decide_at_root = !grammar_given;
    struct LRestore {
      LRecordingParser& parser;
      xercesc::ErrorHandler* handler;
      ~LRestore() {
        parser.setErrorHandler(handler);
        parser.state.reset();
      }
    } restore{*this, this->getErrorHandler()};
    this->setErrorHandler(&tee);
    if constexpr (std::is_base_of_v<xercesc::SAXParser, Guarded>) {
      // The SAX parser hears of the document type declaration only while it has a DTD handler.
      this->setDTDHandler(&quiet_dtd_handler);
    }
    try {
      this->parse(path.c_str());
    } catch (const LStopAtDocumentType&) {
      stopped_at_document_type = true;
      return false;
    }
    if (!state->faithful || tee.fatal_seen || this->StoppedByGuard()) {
      return false;
    }
    if (state->doctype_seen) {
      info.SetDocumentType(state->doctype_public_id, state->doctype_system_id);
    }
    return true;
  }

  void startElement(const xercesc::XMLElementDecl& element, const unsigned int uri_id,
                    const XMLCh* const prefix,
                    const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes,
                    const XMLSize_t attribute_count, const bool is_empty,
                    const bool is_root) override {
    Guarded::startElement(element, uri_id, prefix, attributes, attribute_count, is_empty, is_root);
    if (!state || !state->faithful) {
      return;
    }
    // The scan sees the attributes of the start tag and the defaults of the internal subset; a
    // validating parse adds those of the external subset and of a schema, after the others.
    XMLSize_t specified = 0;
    while (specified < attribute_count && attributes.elementAt(specified)->getSpecified()) {
      ++specified;
    }
    if (specified < attribute_count && state->doctype_seen) {
      state->faithful = false;
      return;
    }
    // One buffer for every element: the record is made on every start tag of the document.
    qname.clear();
    if (prefix != nullptr && *prefix != 0) {
      qname.append(prefix).push_back(u':');
    }
    qname.append(element.getBaseName());
    xercesc::VecAttributesImpl attribute_list;
    attribute_list.setVector(&attributes, specified, nullptr);
    Record([&] {
      state->handler.StartElement(qname, attribute_list);
      if (is_empty) {
        state->handler.EndElement();
      }
    });
    if (state->decide_at_root) {
      state->decide_at_root = false;
      state->tee.fatal_only = !state->doctype_seen && !state->info.NamesSchemaLocation();
    }
  }

  void endElement(const xercesc::XMLElementDecl& element, const unsigned int uri_id,
                  const bool is_root, const XMLCh* const prefix) override {
    Guarded::endElement(element, uri_id, is_root, prefix);
    if (state && state->faithful) {
      Record([&] { state->handler.EndElement(); });
    }
  }

  void docPI(const XMLCh* const target, const XMLCh* const data) override {
    Guarded::docPI(target, data);
    if (state && state->faithful) {
      Record([&] { state->handler.processingInstruction(target, data); });
    }
  }

  // With it on, a parse ends at a document type declaration, before the grammar is read, and
  // ParseRecording returns false (for a caller that leaves such documents to another engine).
  void SetStopAtDocumentType(bool on) { stop_at_document_type = on; }
  bool StoppedAtDocumentType() const { return stopped_at_document_type; }

  void doctypeDecl(const xercesc::DTDElementDecl& element, const XMLCh* const public_id,
                   const XMLCh* const system_id, const bool has_internal_subset,
                   const bool has_external_subset) override {
    if (state && stop_at_document_type) {
      throw LStopAtDocumentType();
    }
    if (state) {
      state->doctype_seen = true;
      state->doctype_public_id = TextOf(public_id);
      state->doctype_system_id = TextOf(system_id);
    }
    Guarded::doctypeDecl(element, public_id, system_id, has_internal_subset, has_external_subset);
  }

  void startEntityReference(const xercesc::XMLEntityDecl& entity) override {
    if (state) {
      const auto* declaration = dynamic_cast<const xercesc::DTDEntityDecl*>(&entity);
      if (declaration == nullptr || !declaration->getDeclaredInIntSubset()) {
        state->faithful = false;
      }
    }
    Guarded::startEntityReference(entity);
  }

private:
  // Thrown from a document event, as the guard's own stop is: Xerces-C lets it through and cleans
  // up after the parse.
  struct LStopAtDocumentType {};

  // Passes every message to the parse's own handler, and notes whether a fatal error came.
  class LErrorTee : public xercesc::ErrorHandler {
  public:
    explicit LErrorTee(xercesc::ErrorHandler* next) : next(next) {}
    void warning(const xercesc::SAXParseException& exception) override {
      if (next != nullptr && !fatal_only) {
        next->warning(exception);
      }
    }
    void error(const xercesc::SAXParseException& exception) override {
      if (next != nullptr && !fatal_only) {
        next->error(exception);
      }
    }
    void fatalError(const xercesc::SAXParseException& exception) override {
      fatal_seen = true;
      if (next != nullptr) {
        next->fatalError(exception);
      }
    }
    void resetErrors() override {
      if (next != nullptr) {
        next->resetErrors();
      }
    }
    bool fatal_seen = false;
    bool fatal_only = false;

  private:
    xercesc::ErrorHandler* next;
  };

  struct LState {
    LState(const LXMLInfo& info, LXMLInfoSAXDocumentHandler& handler, LErrorTee& tee)
        : info(info), handler(handler), tee(tee) {}
    const LXMLInfo& info;
    LXMLInfoSAXDocumentHandler& handler;
    LErrorTee& tee;
    bool faithful = true;
    bool decide_at_root = true;
    bool doctype_seen = false;
    std::u16string doctype_public_id;
    std::u16string doctype_system_id;
  };

  // The record's own limits end the scan with an exception; here they end only the record.
  template <class Step> void Record(Step step) {
    try {
      step();
    } catch (...) {
      state->faithful = false;
    }
  }

  std::optional<LState> state;
  bool stop_at_document_type = false;
  bool stopped_at_document_type = false;
  std::u16string qname;
  xercesc::HandlerBase quiet_dtd_handler;
};

} // namespace zantor
