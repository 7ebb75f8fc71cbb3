/*
 * Notes the document type declaration and its public and system identifiers as the reader meets
 * them. It then forwards the declaration, so the base reader still handles it as usual.
 */
#include "core/SAXParser.h"

#include "platform/Text.h"

namespace zantor {

LSAXParser::LSAXParser() = default;

void LSAXParser::doctypeDecl(const xercesc::DTDElementDecl& element, const XMLCh* const public_id,
                             const XMLCh* const system_id, const bool has_internal_subset,
                             const bool has_external_subset) {
  // This stays true for the rest of the parse; nothing here resets it.
  doctype_seen = true;
  this->public_id = TextOf(public_id);
  this->system_id = TextOf(system_id);
  SAX2XMLReaderImpl::doctypeDecl(element, public_id, system_id, has_internal_subset,
                                 has_external_subset);
}

} // namespace zantor
