#pragma once

#include "core/XMLInfo.h"

#include <map>
#include <string>
#include <utility>
#include <vector>
#include <xercesc/sax2/DefaultHandler.hpp>

namespace zantor {

// Fills an LXMLInfo from the events of one non-validating SAX2 parse (namespace declarations
// reported as attributes).
class LXMLInfoSAXDocumentHandler : public xercesc::DefaultHandler {
public:
  LXMLInfoSAXDocumentHandler(LXMLInfo& info, std::u16string pi_name);

  void startElement(const XMLCh* const uri, const XMLCh* const local_name, const XMLCh* const qname,
                    const xercesc::Attributes& attributes) override;
  void endElement(const XMLCh* const uri, const XMLCh* const local_name,
                  const XMLCh* const qname) override;
  void processingInstruction(const XMLCh* const target, const XMLCh* const data) override;

private:
  struct OpenElement {
    std::u16string qname;
    int position = 0;
    std::map<std::u16string, int> child_counts;
    // The namespace names this element declares, whose scope ends with it.
    std::vector<std::u16string> declared;
  };

  void ReadRootAttributes(const xercesc::Attributes& attributes);
  void ReadNamespaceDeclarations(const xercesc::Attributes& attributes);
  std::u16string LocationPath() const;

  LXMLInfo& record;
  // Characters of all location paths recorded so far (see ReadNamespaceDeclarations).
  std::size_t location_text_size = 0;
  std::u16string pi_name;
  bool root_pending = true;
  int depth = 0;
  std::vector<OpenElement> element_stack;
  // namespace name -> (prefix, depth) of each declaration still in scope
  std::map<std::u16string, std::vector<std::pair<std::u16string, int>>> namespace_scope;
};

} // namespace zantor
