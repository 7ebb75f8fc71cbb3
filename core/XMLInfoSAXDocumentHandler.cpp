#include "core/XMLInfoSAXDocumentHandler.h"

#include "platform/Text.h"

#include <xercesc/sax2/Attributes.hpp>

namespace zantor {

namespace {

constexpr std::u16string_view kSchemaInstanceNamespaces[] = {
    u"http://www.w3.org/1999/XMLSchema-instance",
    u"http://www.w3.org/2000/10/XMLSchema-instance",
    u"http://www.w3.org/2001/XMLSchema-instance",
};
constexpr std::u16string_view kSchematronNamespace = u"http://purl.oclc.org/dsdl/schematron";
constexpr std::u16string_view kSignatureNamespaces[] = {
    u"http://www.w3.org/2000/09/xmldsig#",
    u"http://www.w3.org/2009/xmldsig11#",
};

// Each namespace declaration records the path of its element, so a small document with long
// names or deep nesting and many declarations would make the record grow with their product
// (gigabytes from a few hundred kilobytes). Far above what real documents record, the scan ends
// as failed, like a document over the entity expansion limit.
constexpr std::size_t kLocationTextLimit = std::size_t{1} << 26;

struct LLocationTextLimitReached {};

bool IsSchemaInstanceNamespace(std::u16string_view uri) {
  for (auto name : kSchemaInstanceNamespaces) {
    if (uri == name) {
      return true;
    }
  }
  return false;
}

bool IsNamespaceDeclaration(std::u16string_view name) {
  return name.size() >= 5 && name.substr(0, 5) == u"xmlns";
}

// The prefix of a declaration "xmlns:p"; empty for "xmlns" and anything else.
std::u16string DeclaredPrefix(std::u16string_view name) {
  const auto colon = name.find(u':');
  return colon == 5 ? std::u16string(name.substr(6)) : std::u16string();
}

} // namespace

LXMLInfoSAXDocumentHandler::LXMLInfoSAXDocumentHandler(LXMLInfo& info, std::u16string pi_name)
    : record(info), pi_name(std::move(pi_name)) {}

void LXMLInfoSAXDocumentHandler::startElement(const XMLCh* const, const XMLCh* const,
                                              const XMLCh* const qname,
                                              const xercesc::Attributes& attributes) {
  StartElement(qname, attributes);
}

void LXMLInfoSAXDocumentHandler::StartElement(std::u16string_view qname,
                                              const xercesc::Attributes& attributes) {
  const int name = NameId(qname);
  const int position = element_stack.empty() ? 0 : NextPosition(name);
  element_stack.push_back({name, position, next_serial++, declared.size()});
  if (root_pending) {
    root_pending = false;
    ReadRootAttributes(attributes);
  }
  ReadNamespaceDeclarations(attributes);

  if (!record.has_schematron_include) {
    const auto colon = qname.find(u':');
    const std::u16string_view local =
        colon == std::u16string_view::npos ? qname : qname.substr(colon + 1);
    if (local == u"include" && namespace_scope.contains(std::u16string(kSchematronNamespace))) {
      record.has_schematron_include = true;
    }
  }
}

int LXMLInfoSAXDocumentHandler::NameId(std::u16string_view qname) {
  if (const auto known = name_ids.find(qname); known != name_ids.end()) {
    return known->second;
  }
  const int id = static_cast<int>(names.size());
  names.emplace_back(qname);
  sibling_counts.emplace_back();
  name_ids.emplace(qname, id);
  return id;
}

int LXMLInfoSAXDocumentHandler::NextPosition(int name) {
  // The entries of one name belong to elements that were open when they were made, each an
  // ancestor of the next; those that ended since are at the back. What is left at the back is
  // then an open element, so an ancestor of the new element's parent or the parent itself.
  auto& counts = sibling_counts[static_cast<std::size_t>(name)];
  const auto is_open = [&](const SiblingCount& entry) {
    return entry.parent_depth < element_stack.size() &&
           element_stack[entry.parent_depth].serial == entry.parent_serial;
  };
  while (!counts.empty() && !is_open(counts.back())) {
    counts.pop_back();
  }
  const std::size_t parent_depth = element_stack.size() - 1;
  if (!counts.empty() && counts.back().parent_depth == parent_depth) {
    return counts.back().count++;
  }
  counts.push_back({parent_depth, element_stack.back().serial, 1});
  return 0;
}

void LXMLInfoSAXDocumentHandler::ReadRootAttributes(const xercesc::Attributes& attributes) {
  for (XMLSize_t i = 0; i < attributes.getLength(); ++i) {
    const std::u16string name = TextOf(attributes.getQName(i));
    const std::u16string value = TextOf(attributes.getValue(i));
    if (IsNamespaceDeclaration(name) && IsSchemaInstanceNamespace(value)) {
      record.has_xsi = true;
      record.xsi_attribute_index = static_cast<std::int32_t>(i);
      record.xsi_uri = value;
      if (name.find(u':') == 5 && name.size() > 6) {
        record.xsi_prefix = name.substr(6);
      }
    }
    if (record.has_xsi) {
      if (EqualsNoCase(name, record.xsi_prefix + u":schemaLocation")) {
        record.schema_location_names.push_back(name);
        record.schema_locations.push_back(value);
      } else if (EqualsNoCase(name, record.xsi_prefix + u":noNamespaceSchemaLocation")) {
        record.no_ns_schema_location_names.push_back(name);
        record.no_ns_schema_locations.push_back(value);
      }
    }
    if (name == u"targetNamespace") {
      record.target_namespace = value;
    }
  }
}

void LXMLInfoSAXDocumentHandler::ReadNamespaceDeclarations(const xercesc::Attributes& attributes) {
  for (XMLSize_t i = 0; i < attributes.getLength(); ++i) {
    const std::u16string_view name = attributes.getQName(i);
    if (!IsNamespaceDeclaration(name)) {
      continue;
    }
    const std::u16string value = TextOf(attributes.getValue(i));
    const std::u16string prefix = DeclaredPrefix(name);
    record.ns_prefixes.push_back(prefix);
    record.ns_uris.push_back(value);
    std::u16string location = LocationPath();
    location_text_size += location.size();
    if (location_text_size > kLocationTextLimit) {
      throw LLocationTextLimitReached();
    }
    record.ns_locations.push_back(std::move(location));
    namespace_scope[value].emplace_back(prefix, static_cast<int>(element_stack.size()));
    declared.push_back(value);
    if (!record.has_dsig_ns) {
      for (std::uint16_t k = 0; k < 2; ++k) {
        if (value.starts_with(kSignatureNamespaces[k])) {
          record.has_dsig_ns = true;
          record.dsig_ns_index = k;
          break;
        }
      }
    }
  }
}

std::u16string LXMLInfoSAXDocumentHandler::LocationPath() const {
  std::u16string path;
  for (std::size_t i = 0; i < element_stack.size(); ++i) {
    if (i > 0) {
      path += u'/';
    }
    path += names[static_cast<std::size_t>(element_stack[i].name)];
    if (i > 0) {
      path += u'[' + ToText(element_stack[i].position + 1) + u']';
    }
  }
  return path;
}

void LXMLInfoSAXDocumentHandler::endElement(const XMLCh* const, const XMLCh* const,
                                            const XMLCh* const) {
  EndElement();
}

void LXMLInfoSAXDocumentHandler::EndElement() {
  if (element_stack.empty()) {
    return;
  }
  // Only the closing element's own declarations end here (deeper ones ended with their
  // elements); visiting every namespace in scope would make a document that declares many
  // namespaces on its root cost their number times its elements.
  const auto depth = static_cast<int>(element_stack.size());
  const std::size_t begin = element_stack.back().declared_begin;
  for (std::size_t i = begin; i < declared.size(); ++i) {
    const auto scope = namespace_scope.find(declared[i]);
    if (scope == namespace_scope.end()) {
      continue;
    }
    // Declarations are added in document order, so the ending ones are at the back.
    while (!scope->second.empty() && scope->second.back().second >= depth) {
      scope->second.pop_back();
    }
    if (scope->second.empty()) {
      namespace_scope.erase(scope);
    }
  }
  declared.resize(begin);
  element_stack.pop_back();
}

void LXMLInfoSAXDocumentHandler::processingInstruction(const XMLCh* const target,
                                                       const XMLCh* const data) {
  const std::u16string target_text = TextOf(target);
  const std::u16string data_text = TextOf(data);
  if (!pi_name.empty() && target_text == pi_name) {
    record.has_pi = true;
    const auto first = data_text.find_first_not_of(u'"');
    const auto last = data_text.find_last_not_of(u'"');
    record.pi_data =
        first == std::u16string::npos ? u"" : data_text.substr(first, last - first + 1);
  }
  record.processing_instructions.emplace_back(target_text, data_text);
}

} // namespace zantor
