#pragma once

#include "batch/BatchEnvironment.h"
#include "batch/ValidationBatchUnit.h"
#include "core/ValidatorBase.h"

#include <memory>

namespace zantor {

// The engine that the unit's validator kind names, not yet prepared; null for a kind without an
// engine.
std::unique_ptr<LValidatorBase> CreateEngine(const LValidationBatchUnit& unit,
                                             const LBatchEnvironment& environment);

// Whether engines of the kind may check files of one unit on several threads at once, one
// engine per thread.
bool ChecksFilesInParallel(std::uint32_t kind);

} // namespace zantor
