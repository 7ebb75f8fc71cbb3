#pragma once

#include "core/XMLInfo.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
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

  // The same for a caller that holds the qualified name as text (the validating parse).
  void StartElement(std::u16string_view qname, const xercesc::Attributes& attributes);
  void EndElement();

private:
  // A validating parse makes the record on the way, so each element costs as little as it can:
  // names are kept once, and an element holds numbers only.
  struct OpenElement {
    int name = 0;
    // Among the earlier children of the parent of the same name.
    int position = 0;
    // Tells this element from earlier ones of the same depth.
    std::uint64_t serial = 0;
    // Where this element's namespace declarations start in `declared`.
    std::size_t declared_begin = 0;
  };
  // How many children of one name an element had so far.
  struct SiblingCount {
    std::size_t parent_depth = 0;
    std::uint64_t parent_serial = 0;
    int count = 0;
  };
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view name) const {
      return std::hash<std::u16string_view>{}(name);
    }
  };

  int NameId(std::u16string_view qname);
  int NextPosition(int name);
  void ReadRootAttributes(const xercesc::Attributes& attributes);
  void ReadNamespaceDeclarations(const xercesc::Attributes& attributes);
  std::u16string LocationPath() const;

  LXMLInfo& record;
  // Characters of all location paths recorded so far (see ReadNamespaceDeclarations).
  std::size_t location_text_size = 0;
  std::u16string pi_name;
  bool root_pending = true;
  std::vector<std::u16string> names;
  std::unordered_map<std::u16string, int, NameHash, std::equal_to<>> name_ids;
  // For each name, the counts of the open elements that have children of that name, outermost
  // first (entries of ended elements are dropped when next seen).
  std::vector<std::vector<SiblingCount>> sibling_counts;
  std::uint64_t next_serial = 0;
  std::vector<OpenElement> element_stack;
  // The namespace names declared by the open elements, innermost last.
  std::vector<std::u16string> declared;
  // namespace name -> (prefix, depth) of each declaration still in scope
  std::map<std::u16string, std::vector<std::pair<std::u16string, int>>> namespace_scope;
};

} // namespace zantor
