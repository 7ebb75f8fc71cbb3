#pragma once

#include "core/ValidateResults.h"

#include <cstdint>
#include <vector>
#include <xercesc/dom/DOMErrorHandler.hpp>
#include <xercesc/sax/ErrorHandler.hpp>

namespace zantor {

// The severities of a parser's messages, as the DOM's error severities number them too.
inline constexpr std::uint16_t kWarningSeverity = 1;
inline constexpr std::uint16_t kErrorSeverity = 2;
inline constexpr std::uint16_t kFatalSeverity = 3;

// Records the messages of a parse as result entries of a list that the handler's owner keeps (a
// results record): a warning as a warning, an error or a fatal error as an error, any other
// severity undefined, each with the system identifier of the entity its position is in (the
// document, its DTD, a schema).
class ZantorErrorHandlerBase {
public:
  explicit ZantorErrorHandlerBase(std::vector<LValidateResultEntry>& record) : record(record) {}

  void Record(std::uint16_t severity, std::int32_t line, std::int32_t column, const XMLCh* message,
              const XMLCh* source);
  void Clear() { record.clear(); }
  // Keeps no more than `limit` entries (all when less than 0), but at least one: any message
  // makes the file invalid, so the first must stay for the outcome.
  void SetEntryLimit(std::int64_t limit) { entry_limit = limit; }

private:
  std::vector<LValidateResultEntry>& record;
  std::int64_t entry_limit = -1;
};

// Collects the parser's messages and never throws, so the parser goes on after errors as far as
// Xerces-C itself can.
class SAXZantorErrorHandler : public xercesc::ErrorHandler, public ZantorErrorHandlerBase {
public:
  using ZantorErrorHandlerBase::ZantorErrorHandlerBase;

  void warning(const xercesc::SAXParseException& exception) override;
  void error(const xercesc::SAXParseException& exception) override;
  void fatalError(const xercesc::SAXParseException& exception) override;
  void resetErrors() override;
};

// The same record for DOM-level error reporting.
// Carried: no parse of the program installs it.
class DOMZantorErrorHandler : public xercesc::DOMErrorHandler, public ZantorErrorHandlerBase {
public:
  using ZantorErrorHandlerBase::ZantorErrorHandlerBase;

  bool handleError(const xercesc::DOMError& error) override;
};

} // namespace zantor
