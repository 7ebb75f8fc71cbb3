#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>
#include <xercesc/dom/DOMErrorHandler.hpp>
#include <xercesc/sax/ErrorHandler.hpp>

namespace zantor {

// The messages of one parse: severity (1 warning, 2 error, 3 fatal error), position (line,
// column), text and the system identifier of the entity the position is in (the document, its
// DTD, a schema), growing together.
struct ZantorErrorHandlerBase {
  void Record(std::uint16_t severity, std::int32_t line, std::int32_t column, const XMLCh* message,
              const XMLCh* source);
  void Clear();

  std::vector<std::uint16_t> severities;
  std::vector<std::pair<std::int32_t, std::int32_t>> positions;
  std::vector<std::u16string> messages;
  std::vector<std::u16string> sources;
};

// Collects the parser's messages and never throws, so the parser goes on after errors as far as
// Xerces-C itself can.
class SAXZantorErrorHandler : public xercesc::ErrorHandler, public ZantorErrorHandlerBase {
public:
  void warning(const xercesc::SAXParseException& exception) override;
  void error(const xercesc::SAXParseException& exception) override;
  void fatalError(const xercesc::SAXParseException& exception) override;
  void resetErrors() override;
};

// The same record for DOM-level error reporting; no parse of the engine installs it.
class DOMZantorErrorHandler : public xercesc::DOMErrorHandler, public ZantorErrorHandlerBase {
public:
  bool handleError(const xercesc::DOMError& error) override;
};

} // namespace zantor
