/*
 * Turns an XSV XML log into validation results with a Xerces SAX2 parser. The handler takes the
 * verdict from the attributes of the verdict element and builds one entry per error element.
 * startElement opens the entry with its line and column, characters supplies the description, and
 * endElement appends the entry to the results.
 */
#include "engines/XSVSAXDocumentHandler.h"

#include "core/GuardedParser.h"
#include "platform/Text.h"

#include <memory>
#include <string_view>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace zantor {

namespace {

constexpr std::u16string_view kVerdictElement = u"xsv";
constexpr std::u16string_view kErrorElement = u"invalid";

// The attribute as a base-10 number; `absent` when the element does not carry it.
std::int32_t NumberAttribute(const xercesc::Attributes& attributes, const char16_t* name,
                             std::int32_t absent) {
  const XMLCh* value = attributes.getValue(name);
  return value == nullptr ? absent : static_cast<std::int32_t>(ParseLong(value));
}

} // namespace

LXSVSAXDocumentHandler::LXSVSAXDocumentHandler(LValidateResults& results) : results(results) {}

void LXSVSAXDocumentHandler::startElement(const XMLCh* const, const XMLCh* const,
                                          const XMLCh* const qname,
                                          const xercesc::Attributes& attributes) {
  if (qname == kVerdictElement) {
    // A missing count reads as -1. done therefore needs schemaErrors present and zero, and
    // instanceAssessed exactly "true"; valid needs the assessment and instanceErrors present and
    // zero.
    const std::int32_t schema_errors = NumberAttribute(attributes, u"schemaErrors", -1);
    const std::int32_t instance_errors = NumberAttribute(attributes, u"instanceErrors", -1);
    const XMLCh* assessed_value = attributes.getValue(u"instanceAssessed");
    const bool assessed =
        assessed_value != nullptr && assessed_value == std::u16string_view(u"true");
    results.done = schema_errors == 0 && assessed;
    results.valid = assessed && instance_errors == 0;
  } else if (qname == kErrorElement) {
    in_error = true;
    // A missing line or char attribute gives 0.
    entry = LValidateResultEntry{NumberAttribute(attributes, u"line", 0),
                                 NumberAttribute(attributes, u"char", 0),
                                 kErrorType,
                                 {},
                                 {}};
  }
}

void LXSVSAXDocumentHandler::characters(const XMLCh* const chars, const XMLSize_t length) {
  // Only the first piece of an error's text is its description.
  if (!in_error || !text.empty()) {
    return;
  }
  std::u16string_view piece(chars, length);
  // Trailing line feeds go first, then leading line feeds, then leading spaces: "\n  msg\n"
  // becomes "msg", but " \nmsg" keeps its line feed.
  while (piece.ends_with(u'\n')) {
    piece.remove_suffix(1);
  }
  while (piece.starts_with(u'\n')) {
    piece.remove_prefix(1);
  }
  while (piece.starts_with(u' ')) {
    piece.remove_prefix(1);
  }
  text = piece;
}

void LXSVSAXDocumentHandler::endElement(const XMLCh* const, const XMLCh* const,
                                        const XMLCh* const qname) {
  if (qname != kErrorElement) {
    return;
  }
  in_error = false;
  if (entry) {
    entry->description = std::move(text);
    results.entries.push_back(std::move(*entry));
    entry.reset();
  }
  text.clear();
}

void ReadXSVLog(const std::u16string& log_path, LValidateResults& results) {
  using namespace xercesc;
  try {
    const auto reader = std::make_unique<LGuardedParser<SAX2XMLReaderImpl>>();
    // Schema validation of the log is off; namespaces are processed and prefixed names reported,
    // so qname keeps its prefix.
    reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    reader->setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, true);
    LXSVSAXDocumentHandler handler(results);
    reader->setContentHandler(&handler);
    const LocalFileInputSource log(log_path.c_str());
    reader->parse(log);
  } catch (...) {
    // A missing or broken log: what was read before the failure stands.
  }
}

} // namespace zantor
