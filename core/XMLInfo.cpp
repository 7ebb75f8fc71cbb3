#include "core/XMLInfo.h"

#include "core/SAXParser.h"
#include "core/XMLInfoSAXDocumentHandler.h"
#include "platform/Directory.h"
#include "platform/Text.h"

#include <memory>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>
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

constexpr std::u16string_view kNotWellFormed = u"not well-formed: ";

std::u16string UnreadableReason(std::u16string_view message) {
  return u"cannot read: " + std::u16string(message);
}

// A fatal error without a position (the parser could not read on, and the file is readable) is
// no fault of the markup. One that a document limit or a refused entity caused says so: the
// markup may be well-formed all the same.
std::u16string ParseFailureReason(std::u16string_view message, XMLFileLoc line, XMLFileLoc column,
                                  bool stopped_by_guard) {
  if (line == 0) {
    return UnreadableReason(message);
  }
  return std::u16string(stopped_by_guard ? u"not checked: " : kNotWellFormed) + u"line " +
         ToText(static_cast<std::int64_t>(line)) + u", column " +
         ToText(static_cast<std::int64_t>(column)) + u": " + std::u16string(message);
}
} // namespace

bool IsNotWellFormedReason(std::u16string_view reason) {
  return reason.starts_with(kNotWellFormed);
}

bool LXMLInfo::ReferencesSchemaOrDTD() const {
  return has_doctype || NamesSchemaLocation();
}

void LXMLInfo::SetDocumentType(std::u16string public_id, std::u16string system_id) {
  has_doctype = true;
  doctype_public_id = std::move(public_id);
  doctype_system_id = std::move(system_id);
}

bool LXMLInfo::NamesSchemaLocation() const {
  return has_xsi && (!schema_location_names.empty() || !no_ns_schema_location_names.empty());
}

std::u16string DocumentOpenFailure(const std::u16string& path) {
  const std::u16string reason = FileOpenFailure(path);
  return reason.empty() ? reason : u"cannot open: " + reason;
}

bool ScanDocument(const std::u16string& path, LXMLInfo& info, const std::u16string& pi_name) {
  info.scan_failure = DocumentOpenFailure(path);
  if (!info.scan_failure.empty()) {
    return false;
  }
  std::unique_ptr<LSAXParser> parser;
  std::unique_ptr<LXMLInfoSAXDocumentHandler> handler;
  try {
    parser = std::make_unique<LSAXParser>();
    handler = std::make_unique<LXMLInfoSAXDocumentHandler>(info, pi_name);
  } catch (const OutOfMemoryException&) {
    info.scan_failure = UnreadableReason(u"out of memory");
    return false;
  } catch (...) {
    // the Xerces-C platform is not initialised
    info.scan_failure = UnreadableReason(u"no parser could be made");
    return false;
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
  // Running out of memory fails the scan like any other end of the parse: no caller could go on
  // from an exception, and the program would abort.
  try {
    parser->parse(path.c_str());
  } catch (const SAXParseException& exception) {
    info.scan_failure =
        ParseFailureReason(TextOf(exception.getMessage()), exception.getLineNumber(),
                           exception.getColumnNumber(), parser->StoppedByGuard());
    if (exception.getLineNumber() != 0) {
      info.scan_failure_line = static_cast<std::int64_t>(exception.getLineNumber());
      info.scan_failure_column = static_cast<std::int64_t>(exception.getColumnNumber());
      info.scan_failure_source = TextOf(exception.getSystemId());
      info.scan_failure_message = TextOf(exception.getMessage());
    }
    return false;
  } catch (const OutOfMemoryException&) {
    info.scan_failure = UnreadableReason(u"out of memory");
    return false;
  } catch (const XMLException& exception) {
    info.scan_failure = UnreadableReason(TextOf(exception.getMessage()));
    return false;
  } catch (...) {
    info.scan_failure = UnreadableReason(u"unexpected error");
    return false;
  }
  if (parser->doctype_seen) {
    info.SetDocumentType(parser->public_id, parser->system_id);
  }
  return true;
}

} // namespace zantor
