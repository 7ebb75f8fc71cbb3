#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zantor {

// What a plain, non-validating read of a document tells about how it wants to be validated.
struct LXMLInfo {
  virtual ~LXMLInfo() = default;

  // The reference test: a document type declaration, or the XML Schema instance namespace on the
  // root element together with at least one schemaLocation or noNamespaceSchemaLocation value.
  bool ReferencesSchemaOrDTD() const;
  // The second half of the reference test, known once the root element's start tag is read.
  bool NamesSchemaLocation() const;
  // Records the document type declaration of a scan that ran to the end.
  void SetDocumentType(std::u16string public_id, std::u16string system_id);

  // Carried: the namespace prefixes and locations, the processing instruction list, the position
  // and URI of the schema instance declaration, the DOCTYPE identifiers and the Schematron include
  // and signature marks are recorded, and nothing in this program reads them.
  std::vector<std::u16string> ns_prefixes;
  std::vector<std::u16string> ns_uris;
  std::vector<std::u16string> ns_locations;
  std::vector<std::pair<std::u16string, std::u16string>> processing_instructions;
  bool has_xsi = false;
  std::int32_t xsi_attribute_index = -1;
  std::u16string xsi_prefix;
  std::u16string xsi_uri;
  std::vector<std::u16string> schema_location_names;
  std::vector<std::u16string> schema_locations;
  std::vector<std::u16string> no_ns_schema_location_names;
  std::vector<std::u16string> no_ns_schema_locations;
  std::u16string target_namespace;
  bool has_doctype = false;
  std::u16string doctype_public_id;
  std::u16string doctype_system_id;
  bool has_pi = false;
  std::u16string pi_data;
  bool has_schematron_include = false;
  bool has_dsig_ns = false;
  std::uint16_t dsig_ns_index = 0;
  // Why the scan failed, for the user: "cannot open: " and the system's reason, "not
  // well-formed: line L, column C: " and the parser's first fatal error, or "cannot read: " and
  // what ended the parse without a position. Empty after a scan that ran to the end. Kept here so
  // that ScanDocument keeps its plain result and every caller can still ignore the reason.
  std::u16string scan_failure;
  // The parser's first fatal error when the document is not well-formed: its position, the file
  // the position is in (the document, or an entity it includes) and its message. Line 0 for
  // every other failure.
  std::int64_t scan_failure_line = 0;
  std::int64_t scan_failure_column = 0;
  std::u16string scan_failure_source;
  std::u16string scan_failure_message;
};

// Fills `info` from the document at `path`; `pi_name` (empty: none) is the processing
// instruction target to look for. True when the parse ran to the end of the document; false when
// it failed, out of memory included, with the reason in `scan_failure`. What was recorded before
// a failure stays in `info`. The Xerces-C platform must be initialised.
bool ScanDocument(const std::u16string& path, LXMLInfo& info, const std::u16string& pi_name = {});

// `reason` is a scan failure (or a `general` text made from one) of a document that is not
// well-formed.
bool IsNotWellFormedReason(std::u16string_view reason);

// "cannot open: " and the system's reason when `path` names no regular file that can be read;
// empty when it does. Checked before a parse, so that a pipe or a device is never waited on.
std::u16string DocumentOpenFailure(const std::u16string& path);

} // namespace zantor
