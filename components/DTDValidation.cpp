#include "components/DTDValidation.h"

#include "core/GuardedParser.h"
#include "core/RecordingParser.h"
#include "core/XMLInfo.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <memory>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLURL.hpp>

namespace zantor {

using namespace xercesc;

namespace {

// A file's name in a message: the local path of a file: URL, any other system id as it is.
std::u16string DisplayName(const XMLCh* system_id) {
  try {
    XMLURL url;
    if (XMLURL::parse(system_id, url) && !url.isRelative() && url.getProtocol() == XMLURL::File) {
      return TextOf(url.getPath());
    }
  } catch (...) {
    // Shown as it is.
  }
  return TextOf(system_id);
}

// Keeps the first error or fatal error; warnings pass. The parse goes on to its end (or to its
// first fatal error): Xerces-C leaks what it was building when a handler throws.
class LFirstErrorHandler : public ErrorHandler {
public:
  void warning(const SAXParseException&) override {}
  void error(const SAXParseException& exception) override { Keep(exception); }
  void fatalError(const SAXParseException& exception) override { Keep(exception); }
  void resetErrors() override {}

  std::optional<std::u16string> first;

private:
  void Keep(const SAXParseException& exception) {
    if (first) {
      return;
    }
    const std::u16string file = DisplayName(exception.getSystemId());
    first = (file.empty() ? u"" : file + u", ") + u"line " +
            ToText(static_cast<std::int64_t>(exception.getLineNumber())) + u", column " +
            ToText(static_cast<std::int64_t>(exception.getColumnNumber())) + u": " +
            TextOf(exception.getMessage());
  }
};

} // namespace

LDTDCheck CheckAgainstItsDTD(const std::u16string& path) {
  LDTDCheck check;
  if (IsSchemaFileName(path)) {
    return check;
  }
  LFirstErrorHandler errors;
  LXMLInfo info;
  bool recorded = false;
  try {
    LRecordingParser<LGuardedSAXParser> parser;
    parser.setValidationScheme(SAXParser::Val_Always);
    parser.setDoNamespaces(true);
    parser.setDoSchema(false);
    parser.setErrorHandler(&errors);
    recorded = parser.ParseRecording(path, info, false);
    check.first_error = errors.first;
  } catch (const OutOfMemoryException&) {
    check.first_error = path + u": out of memory";
  } catch (const XMLException& exception) {
    check.first_error = path + u": " + TextOf(exception.getMessage());
  } catch (...) {
    check.first_error = path + u": unexpected exception during parsing";
  }
  if (!recorded) {
    info = LXMLInfo();
    ScanDocument(path, info);
  }
  check.checked_here = info.has_doctype && !info.NamesSchemaLocation();
  return check;
}

} // namespace zantor
