#pragma once

#include "core/CappedMemoryManager.h"
#include "core/DocumentLimits.h"
#include "core/LocalEntityResolver.h"
#include "core/UntrustedInput.h"
#include "core/XercesPlatform.h"
#include "platform/Directory.h"
#include "platform/Text.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/framework/XMLEntityDecl.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/parsers/AbstractDOMParser.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/common/GrammarResolver.hpp>

namespace zantor {

// The memory manager must exist before the parser that is built over it.
struct LGuardedParserMemory {
  LCappedMemoryManager memory;
};

// A Xerces-C parser (SAXParser, XercesDOMParser or SAX2XMLReaderImpl) of outside input: entity
// expansion is counted by the shared security manager, external resources go through the
// local-files resolver, and the document limits (DocumentLimits.h) are checked on the scanner's
// own events, before the parser acts on them. With untrusted input (UntrustedInput.h) every
// external entity and external DTD subset is refused. A document beyond a limit, or one that
// names a refused resource, gets one fatal error, with the message and its position, through the
// parser's error handler, and the parse ends there as at any fatal error: parse returns, or
// passes on what the error handler threw.
//
// Xerces-C has no limits of its own for these: its document events are the one place that sees
// every element and entity reference, whatever the parser builds from them.
template <class Parser>
class LGuardedParser : private LGuardedParserMemory, public Parser, private LOversizedBlockHandler {
  static constexpr bool kIsSAX = std::is_base_of_v<xercesc::SAXParser, Parser>;
  static constexpr bool kIsDOM = std::is_base_of_v<xercesc::AbstractDOMParser, Parser>;
  static constexpr bool kIsSAX2 = std::is_base_of_v<xercesc::SAX2XMLReaderImpl, Parser>;
  static_assert(kIsSAX || kIsDOM || kIsSAX2);

public:
  LGuardedParser() requires kIsSAX2 : Parser(&memory) {
    this->setProperty(xercesc::XMLUni::fgXercesSecurityManager, SharedSecurityManager());
    this->setXMLEntityResolver(&resolver);
  }
  explicit LGuardedParser(xercesc::XMLGrammarPool* grammar_pool = nullptr) requires(!kIsSAX2)
      : Parser(nullptr, &memory, grammar_pool) {
    this->setSecurityManager(SharedSecurityManager());
    this->setXMLEntityResolver(&resolver);
  }

  // These override the parse functions of SAX2XMLReaderImpl, which are virtual, and hide those of
  // the other two, which are not; either way every parse goes through them.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winconsistent-missing-override"
#endif
  void parse(const XMLCh* const system_id) {
    Guarded(system_id, FileSize(TextOf(system_id)));
  }
  void parse(const char* const system_id) {
    parse(FromUtf8(system_id).c_str());
  }
  void parse(const xercesc::InputSource& source) {
    Guarded(source, FileSize(TextOf(source.getSystemId())));
  }
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

  // The last parse ended at a document limit or a refused resource, not at an error of its own.
  bool StoppedByGuard() const {
    return stopped_by_guard;
  }

  void startDocument() override {
    if constexpr (kIsSAX2) {
      // SAX2XMLReaderImpl hands the scanner's locator to its content handler alone; the limits
      // take it on the way to say where a document passed one.
      xercesc::ContentHandler* const handler = this->getContentHandler();
      LLocatorCatcher catcher(handler);
      this->setContentHandler(&catcher);
      Parser::startDocument();
      this->setContentHandler(handler);
      sax2_locator = catcher.locator;
    } else {
      Parser::startDocument();
    }
  }

  void startElement(const xercesc::XMLElementDecl& element, const unsigned int uri_id,
                    const XMLCh* const prefix,
                    const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes,
                    const XMLSize_t attribute_count, const bool is_empty,
                    const bool is_root) override {
    std::u16string breach = limits.EnterElement(attribute_count);
    if (breach.empty()) {
      // Xerces-C reports no entity reference inside an attribute value, so values count whole.
      std::uint64_t characters = 0;
      for (XMLSize_t i = 0; i < attribute_count; ++i) {
        characters += xercesc::XMLString::stringLen(attributes.elementAt(i)->getValue());
      }
      breach = limits.Expand(characters);
    }
    if (!breach.empty()) {
      Stop(breach);
    }
    if (is_empty) {
      limits.LeaveElement(); // an empty element gets no end event
    }
    Parser::startElement(element, uri_id, prefix, attributes, attribute_count, is_empty, is_root);
  }

  void endElement(const xercesc::XMLElementDecl& element, const unsigned int uri_id,
                  const bool is_root, const XMLCh* const prefix) override {
    limits.LeaveElement();
    Parser::endElement(element, uri_id, is_root, prefix);
  }

  void startEntityReference(const xercesc::XMLEntityDecl& entity) override {
    if (!entity.isExternal()) {
      if (const std::u16string breach = limits.Expand(entity.getValueLen()); !breach.empty()) {
        Stop(breach);
      }
    }
    Parser::startEntityReference(entity);
  }

  // How many grammars the parser keeps for later parses (cacheGrammarFromParse).
  std::size_t KeptGrammarCount() const {
    auto grammars = this->getGrammarResolver()->getCachedGrammarEnumerator();
    std::size_t count = 0;
    for (; grammars.hasMoreElements(); grammars.nextElement()) {
      ++count;
    }
    return count;
  }
  // Whether the last parse read a grammar that the parser does not keep.
  bool ReadGrammarNotKept() const {
    return this->getGrammarResolver()->getGrammarEnumerator().hasMoreElements();
  }

private:
  // Thrown past the scanner once the error handler has been told why the parse stops.
  struct LStopped {};

  // The local-files resolver, behind the refusal of untrusted input.
  class LResolver : public xercesc::XMLEntityResolver {
  public:
    explicit LResolver(LGuardedParser& parser) : parser(parser) {}
    xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* resource) override {
      if (IsUntrustedInput() && resource != nullptr &&
          resource->getResourceIdentifierType() == xercesc::XMLResourceIdentifier::ExternalEntity) {
        parser.Stop(UntrustedInputRefusal(TextOf(resource->getSystemId())));
      }
      return SharedEntityResolver()->resolveEntity(resource);
    }

  private:
    LGuardedParser& parser;
  };

  class LLocatorCatcher : public xercesc::DefaultHandler {
  public:
    explicit LLocatorCatcher(xercesc::ContentHandler* next) : next(next) {}
    void setDocumentLocator(const xercesc::Locator* const locator) override {
      this->locator = locator;
      if (next != nullptr) {
        next->setDocumentLocator(locator);
      }
    }
    void startDocument() override {
      if (next != nullptr) {
        next->startDocument();
      }
    }
    const xercesc::Locator* locator = nullptr;

  private:
    xercesc::ContentHandler* next;
  };

  template <class Source> void Guarded(const Source& source, std::uint64_t input_size) {
    // The scanner sends its events to a SAX parser only while it has a handler to serve.
    if constexpr (kIsSAX) {
      if (this->getDocumentHandler() == nullptr) {
        this->setDocumentHandler(&quiet);
      }
    } else if constexpr (kIsSAX2) {
      if (this->getContentHandler() == nullptr) {
        this->setContentHandler(&quiet);
      }
    }
    limits.Start(input_size);
    stopped_by_guard = false;
    // A text or attribute value of the whole expansion budget, in UTF-16, in a block that grows
    // by doubling.
    const std::uint64_t budget = limits.ExpansionBudget();
    memory.Cap(budget > SIZE_MAX / 4 ? SIZE_MAX : static_cast<XMLSize_t>(budget * 4), this);
    struct LUncap {
      LCappedMemoryManager& memory;
      ~LUncap() { memory.Uncap(); }
    } uncap{memory};
    try {
      Parser::parse(source);
    } catch (const LStopped&) {
      // Reported as a fatal error: the parse ends as after one.
    }
  }

  void OnOversizedBlock() override {
    Stop(limits.ExpansionMessage());
  }

  [[noreturn]] void Stop(const std::u16string& message) {
    stopped_by_guard = true;
    const xercesc::Locator* where = CurrentLocator();
    const xercesc::SAXParseException exception =
        where != nullptr ? xercesc::SAXParseException(message.c_str(), *where)
                         : xercesc::SAXParseException(message.c_str(), u"", u"", 0, 0);
    if (xercesc::ErrorHandler* handler = this->getErrorHandler()) {
      handler->fatalError(exception);
    }
    throw LStopped();
  }

  const xercesc::Locator* CurrentLocator() {
    if constexpr (kIsSAX) {
      return this->getScanner().getLocator();
    } else if constexpr (kIsDOM) {
      return this->getScanner()->getLocator();
    } else {
      return sax2_locator;
    }
  }

  LResolver resolver{*this};
  LDocumentLimits limits;
  std::conditional_t<kIsSAX, xercesc::HandlerBase, xercesc::DefaultHandler> quiet;
  const xercesc::Locator* sax2_locator = nullptr;
  bool stopped_by_guard = false;
};

using LGuardedSAXParser = LGuardedParser<xercesc::SAXParser>;
using LGuardedDOMParser = LGuardedParser<xercesc::XercesDOMParser>;

} // namespace zantor
