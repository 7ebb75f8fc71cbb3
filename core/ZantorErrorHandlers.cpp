/*
 * Turns Xerces-C parser messages into result entries appended to the owner's list, whether they
 * come from the SAX error callbacks or from a DOM error. Both handler classes pass through the
 * shared Record method, so the entry limit and the mapping from severity to entry type apply to
 * each alike. Each entry carries the line, the column, the message text and the source identifier.
 */
#include "core/ZantorErrorHandlers.h"

#include "platform/Text.h"

#include <xercesc/dom/DOMError.hpp>
#include <xercesc/dom/DOMLocator.hpp>
#include <xercesc/sax/SAXParseException.hpp>

namespace zantor {

using namespace xercesc;

void ZantorErrorHandlerBase::Record(std::uint16_t severity, std::int32_t line, std::int32_t column,
                                    const XMLCh* message, const XMLCh* source) {
  // The non-empty test lets the first message through even with a limit of 0; with a limit of 2,
  // the third message is dropped because the size is then already 2.
  if (entry_limit >= 0 && !record.empty() &&
      record.size() >= static_cast<std::uint64_t>(entry_limit)) {
    return;
  }
  // Severities 1, 2 and 3 become warning, error and error; any other value, such as 0, becomes
  // undefined.
  const std::int32_t type = severity == kWarningSeverity ? kWarningType
                            : severity == kErrorSeverity || severity == kFatalSeverity
                                ? kErrorType
                                : kUndefinedType;
  record.push_back({line, column, type, TextOf(message), {}, TextOf(source)});
}

namespace {
void RecordException(ZantorErrorHandlerBase& record, std::uint16_t severity,
                     const SAXParseException& exception) {
  record.Record(severity, static_cast<std::int32_t>(exception.getLineNumber()),
                static_cast<std::int32_t>(exception.getColumnNumber()), exception.getMessage(),
                exception.getSystemId());
}
} // namespace

void SAXZantorErrorHandler::warning(const SAXParseException& exception) {
  RecordException(*this, kWarningSeverity, exception);
}

void SAXZantorErrorHandler::error(const SAXParseException& exception) {
  RecordException(*this, kErrorSeverity, exception);
}

void SAXZantorErrorHandler::fatalError(const SAXParseException& exception) {
  RecordException(*this, kFatalSeverity, exception);
}

void SAXZantorErrorHandler::resetErrors() {
  Clear();
}

bool DOMZantorErrorHandler::handleError(const DOMError& error) {
  // Without a locator the entry keeps -1 for its line and column and a null source.
  std::int32_t line = -1;
  std::int32_t column = -1;
  const XMLCh* source = nullptr;
  if (const DOMLocator* location = error.getLocation(); location != nullptr) {
    line = static_cast<std::int32_t>(location->getLineNumber());
    column = static_cast<std::int32_t>(location->getColumnNumber());
    source = location->getURI();
  }
  Record(static_cast<std::uint16_t>(error.getSeverity()), line, column, error.getMessage(), source);
  // Returning true asks the DOM layer to go on after the error.
  return true;
}

} // namespace zantor
