#pragma once

#include "core/ValidateResults.h"
#include "core/XMLInfo.h"

namespace zantor {

// The first step of every engine: `schema_dtd_ref` from the pre-scan of the file at the results'
// `path`, `is_schema` from its name. When the scan fails, `schema_dtd_ref` stays false and
// `general` says why (the file cannot be opened, or is not well-formed), so that the file is not
// taken for one without a grammar. True when there is something to validate against.
bool ScanReference(LValidateResults& results);

// The same from a record that the caller made (by ScanDocument or during its own parse).
bool ApplyReference(LValidateResults& results, const LXMLInfo& info);

} // namespace zantor
