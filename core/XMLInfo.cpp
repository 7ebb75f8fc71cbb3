#include "core/XMLInfo.h"

#include "core/LocalEntityResolver.h"
#include "core/SAXParser.h"
#include "core/XMLInfoSAXDocumentHandler.h"
#include "core/XercesPlatform.h"

#include <memory>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace zantor {

using namespace xercesc;

namespace {
// A fatal error ends the scan with an exception; errors and warnings pass silently. (Without
// any handler Xerces-C would swallow fatal errors too, and a malformed file would scan as good.)
class LFatalErrorHandler : public ErrorHandler {
public:
  void warning(const SAXParseException&) override {}
  void error(const SAXParseException&) override {}
  void fatalError(const SAXParseException& exception) override { throw exception; }
  void resetErrors() override {}
};
} // namespace

bool LXMLInfo::ReferencesSchemaOrDTD() const {
  return has_doctype ||
         (has_xsi && (!schema_location_names.empty() || !no_ns_schema_location_names.empty()));
}

bool ScanDocument(const std::u16string& path, LXMLInfo& info, const std::u16string& pi_name) {
  std::unique_ptr<LSAXParser> parser;
  std::unique_ptr<LXMLInfoSAXDocumentHandler> handler;
  try {
    parser = std::make_unique<LSAXParser>();
    handler = std::make_unique<LXMLInfoSAXDocumentHandler>(info, pi_name);
  } catch (...) {
    return false; // out of memory, or the Xerces-C platform is not initialised
  }
  parser->setContentHandler(handler.get());
  parser->setDTDHandler(handler.get());
  LFatalErrorHandler error_handler;
  parser->setErrorHandler(&error_handler);
  parser->setFeature(XMLUni::fgSAX2CoreValidation, false);
  parser->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
  parser->setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, true);
  parser->setFeature(XMLUni::fgXercesLoadSchema, false);
  parser->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
  parser->setProperty(XMLUni::fgXercesSecurityManager, SharedSecurityManager());
  parser->setXMLEntityResolver(SharedEntityResolver());
  // Running out of memory fails the scan like any other end of the parse: no caller could go on
  // from an exception, and the program would abort.
  try {
    parser->parse(path.c_str());
  } catch (...) {
    return false;
  }
  if (parser->doctype_seen) {
    info.has_doctype = true;
    info.doctype_public_id = parser->public_id;
    info.doctype_system_id = parser->system_id;
  }
  return true;
}

} // namespace zantor
