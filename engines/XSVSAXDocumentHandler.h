#pragma once

#include "core/ValidateResults.h"

#include <optional>
#include <string>
#include <xercesc/sax2/DefaultHandler.hpp>

namespace zantor {

// Reads an XSV log: the verdict from the attributes of its "xsv" element, one error entry from
// each "invalid" element. Element names are compared as written, prefix included.
class LXSVSAXDocumentHandler : public xercesc::DefaultHandler {
public:
  // The results are filled, not owned.
  explicit LXSVSAXDocumentHandler(LValidateResults& results);

  void startElement(const XMLCh* const uri, const XMLCh* const local_name, const XMLCh* const qname,
                    const xercesc::Attributes& attributes) override;
  void endElement(const XMLCh* const uri, const XMLCh* const local_name,
                  const XMLCh* const qname) override;
  void characters(const XMLCh* const chars, const XMLSize_t length) override;

private:
  LValidateResults& results;
  bool in_error = false;
  // The entry of the open "invalid" element.
  std::optional<LValidateResultEntry> entry;
  std::u16string text;
};

// Reads the XSV log at `log_path` into the results. A missing or broken log leaves what was read
// before the failure.
void ReadXSVLog(const std::u16string& log_path, LValidateResults& results);

} // namespace zantor
