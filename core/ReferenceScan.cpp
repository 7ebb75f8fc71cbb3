#include "core/ReferenceScan.h"

#include "core/XMLInfo.h"
#include "platform/Paths.h"

namespace zantor {

bool ScanReference(LValidateResults& results) {
  LXMLInfo info;
  if (ScanDocument(results.path, info)) {
    results.schema_dtd_ref = info.ReferencesSchemaOrDTD();
  } else {
    results.general = info.scan_failure;
  }
  results.is_schema = IsSchemaFileName(results.path);
  return results.schema_dtd_ref || results.is_schema;
}

} // namespace zantor
