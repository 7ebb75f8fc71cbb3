#pragma once

#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>

namespace zantor {

// The settings reader is lenient: the parser's messages are dropped. A fatal error ends the parse
// where it occurs and is noted, since a document that does not parse is not read.
class SAXBatchSettingsErrorHandler : public xercesc::ErrorHandler {
public:
  void warning(const xercesc::SAXParseException&) override {}
  void error(const xercesc::SAXParseException&) override {}
  void fatalError(const xercesc::SAXParseException&) override { fatal_error_seen = true; }
  void resetErrors() override { fatal_error_seen = false; }

  bool fatal_error_seen = false;
};

} // namespace zantor
