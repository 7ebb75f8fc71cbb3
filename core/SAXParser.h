#pragma once

#include "core/GuardedParser.h"

#include <string>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>

namespace zantor {

// The SAX2 reader of the pre-scan: the guarded base reader, which also notes the document type
// declaration and its identifiers (SAX2 itself does not report them without a lexical handler).
class LSAXParser : public LGuardedParser<xercesc::SAX2XMLReaderImpl> {
public:
  LSAXParser();

  void doctypeDecl(const xercesc::DTDElementDecl& element, const XMLCh* const public_id,
                   const XMLCh* const system_id, const bool has_internal_subset,
                   const bool has_external_subset) override;

  bool doctype_seen = false;
  std::u16string public_id;
  std::u16string system_id;
};

} // namespace zantor
