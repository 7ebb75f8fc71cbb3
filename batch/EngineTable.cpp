#include "batch/EngineTable.h"

#include "batch/ValidatorKind.h"
#include "core/XercesValidator.h"
#include "engines/CSEHTMLValidator.h"

namespace zantor {

std::unique_ptr<LValidatorBase> CreateEngine(const LValidationBatchUnit& unit,
                                             LEngineContext& context) {
  static_cast<void>(context);
  switch (unit.GetValidatorKind()) {
  case kXercesCValidator:
    return std::make_unique<LXercesValidator>();
  case kXercesCSAXValidator: {
    auto engine = std::make_unique<LXercesValidator>();
    engine->SetSAXMode(true);
    return engine;
  }
  case kCSEHTMLValidator:
    return std::make_unique<LCSEHTMLValidator>();
  default:
    return nullptr;
  }
}

} // namespace zantor
