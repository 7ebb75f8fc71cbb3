#include "engines/MSXMLValidator.h"

#include "core/ReferenceScan.h"
#include "platform/Text.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

namespace zantor {

namespace {
// A status in the form COM failures are quoted in, for example 0x80004005.
std::u16string StatusText(LComStatus status) {
  std::ostringstream text;
  text << "0x" << std::hex << std::uppercase << static_cast<std::uint32_t>(status);
  return FromUtf8(text.str());
}
} // namespace

LMSXMLValidator::LMSXMLValidator() : document(CreateMSXMLDocument()) {}

std::unique_ptr<LValidateResults> LMSXMLValidator::Validate(const LValidationItem& item) {
  auto results = std::make_unique<LValidateResults>();
  results->path = item.path;
  ScanReference(*results);
  if (!document) {
    results->done = false;
    results->general = u"MSXML is not available!";
    return results;
  }
  // A schema document without a reference of its own is not examined either.
  if (!results->schema_dtd_ref) {
    return results;
  }

  // A failing call leaves the file unchecked: nothing was learnt about its validity.
  const auto failed = [&results](LComStatus status, std::u16string_view member) {
    if (!ComFailed(status)) {
      return false;
    }
    results->general = u"Unable to validate. The MSXML call " + std::u16string(member) +
                       u" failed with status " + StatusText(status) + u".";
    return true;
  };
  bool loaded = false;
  LComRef<IXMLDOMParseError> parse_error;
  if (failed(document->PutAsync(false), u"async") ||
      failed(document->PutValidateOnParse(true), u"validateOnParse") ||
      failed(document->PutResolveExternals(true), u"resolveExternals") ||
      failed(document->Load(item.path, loaded), u"load") ||
      failed(document->GetParseError(parse_error), u"parseError")) {
    return results;
  }
  results->done = true;

  if (loaded) {
    results->valid = true;
  } else {
    results->valid = false;
    std::u16string reason;
    std::u16string source_text;
    if (parse_error) {
      parse_error->GetReason(reason);
      parse_error->GetSrcText(source_text);
    }
    results->entries.push_back(
        {0, 0, kErrorType, u"Reason: " + reason + u"\nSource: " + source_text, {}});
  }
  return results;
}

} // namespace zantor
