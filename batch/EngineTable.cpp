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
                                             const LBatchEnvironment& environment) {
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
    // A missing application is reported by the engine for each file.
    return std::make_unique<LAltovaXMLValidator>(environment.altovaxml.Get());
  case kXSVValidator:
    return std::make_unique<LXSVValidator>(environment.work_folder, environment.xsv_folder);
  case kCSEHTMLValidator:
    return std::make_unique<LCSEHTMLValidator>(environment.html_checker);
  case kSchematronValidator: {
    auto engine = std::make_unique<LSchematronXSL_AltovaXML>(environment.altovaxml.Get(),
                                                             environment.schematron);
    engine->SetTransformFromDisk(environment.schematron_transform_from_disk);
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
