#pragma once

#include "core/ValidateResults.h"

namespace zantor {

// The first step of every engine: `schema_dtd_ref` from
// the pre-scan of the file at the results' `path` (left false when the scan fails), `is_schema`
// from its name. True when either is set, that is when there is something to validate against.
bool ScanReference(LValidateResults& results);

} // namespace zantor
