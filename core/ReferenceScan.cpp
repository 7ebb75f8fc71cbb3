/*
 * ScanReference pre-scans the file at the results' path into a fresh record and passes it to
 * ApplyReference. ApplyReference fills the results' grammar flags or its scan failure.
 */
#include "core/ReferenceScan.h"

#include "core/XMLInfo.h"
#include "platform/Paths.h"

namespace zantor {

bool ScanReference(LValidateResults& results) {
  LXMLInfo info;
  ScanDocument(results.path, info);
  return ApplyReference(results, info);
}

bool ApplyReference(LValidateResults& results, const LXMLInfo& info) {
  if (info.scan_failure.empty()) {
    results.schema_dtd_ref = info.ReferencesSchemaOrDTD();
  } else {
    results.general = info.scan_failure;
  }
  // This is set from the file name even when the scan failed, so a schema file still counts as
  // something to validate.
  results.is_schema = IsSchemaFileName(results.path);
  return results.schema_dtd_ref || results.is_schema;
}

} // namespace zantor
