#include "batch/EngineTable.h"

#include "batch/ValidatorKind.h"
#include "core/XercesValidator.h"
#include "engines/AltovaXMLValidator.h"
#include "engines/CSEHTMLValidator.h"
#include "engines/MSXMLValidator.h"
#include "engines/SaxonValidator.h"
#include "engines/SchematronXSL_AltovaXML.h"
#include "engines/XSVValidator.h"

namespace zantor {

std::unique_ptr<LValidatorBase> CreateEngine(const LValidationBatchUnit& unit,
                                             LEngineContext& context) {
  switch (unit.GetValidatorKind()) {
  case kSaxonValidator:
    return std::make_unique<LSaxonValidator>();
  case kMSXMLValidator:
    return std::make_unique<LMSXMLValidator>();
  case kXercesCValidator:
    return std::make_unique<LXercesValidator>();
  case kXercesCSAXValidator: {
    auto engine = std::make_unique<LXercesValidator>();
    engine->SetSAXMode(true);
    return engine;
  }
  case kAltovaXMLValidator:
    // The new unit's application replaces the one of the unit before; a missing one is
    // reported by the engine for each file.
    context.altovaxml = CreateAltovaXMLApplication();
    return std::make_unique<LAltovaXMLValidator>(context.altovaxml);
  case kXSVValidator:
    return std::make_unique<LXSVValidator>(context.work_folder, context.xsv_folder);
  case kCSEHTMLValidator:
    return std::make_unique<LCSEHTMLValidator>();
  case kSchematronValidator: {
    context.altovaxml = CreateAltovaXMLApplication();
    auto engine = std::make_unique<LSchematronXSL_AltovaXML>(context.altovaxml, context.schematron);
    engine->SetTransformFromDisk(context.schematron_transform_from_disk);
    const std::u16string& schema = unit.GetSchematronSettings().schema;
    if (!schema.empty()) {
      engine->SetSchema(schema, true);
      LXMLInfo schema_info;
      ScanDocument(engine->EffectiveSchema(), schema_info);
      engine->ChooseImplementation(schema_info);
    }
    return engine;
  }
  default:
    return nullptr;
  }
}

} // namespace zantor
