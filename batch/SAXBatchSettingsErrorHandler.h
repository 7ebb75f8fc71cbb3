#pragma once

#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>

namespace zantor {

// The settings reader is lenient: the parser's messages are dropped, and a fatal error simply
// ends the parse where it occurs.
class SAXBatchSettingsErrorHandler : public xercesc::ErrorHandler {
public:
  void warning(const xercesc::SAXParseException&) override {}
  void error(const xercesc::SAXParseException&) override {}
  void fatalError(const xercesc::SAXParseException&) override {}
  void resetErrors() override {}
};

} // namespace zantor
