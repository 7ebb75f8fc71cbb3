#include "batch/EngineTable.h"

#include "batch/ValidatorKind.h"
#include "core/XercesValidator.h"
#include "engines/AltovaXMLValidator.h"
#include "engines/CSEHTMLValidator.h"
#include "engines/MSXMLValidator.h"
#include "engines/SaxonValidator.h"
#include "engines/SchematronXSL_AltovaXML.h"
#include "engines/XSVValidator.h"
#include "platform/Text.h"

#include <string_view>

namespace zantor {

namespace {

using LEngine = std::unique_ptr<LValidatorBase>;
using LUnit = LValidationBatchUnit;
using LEnvironment = LBatchEnvironment;

// One row per engine of the batch units: the validator kind that a unit holds, its name as the
// settings document and the log write it, whether engines of the kind may check files on several
// threads at once (each worker its own engine), and how the engine is made for a unit. Adding an
// engine adds its row here and nothing else.
struct LEngineRow {
  std::uint32_t kind;
  std::u16string_view name;
  bool parallel;
  LEngine (*create)(const LUnit& unit, const LEnvironment& environment);
};

// Only Xerces-C runs on several workers: its parsers and their state belong to one engine each.
// libxml2 (MSXML) swaps process-wide loader and input hooks around every document, and the other
// engines drive one outside program, library or automation server, whose time the run waits on
// anyway.
const LEngineRow kEngineTable[] = {
    {0, u"Saxon", false,
     [](const LUnit&, const LEnvironment&) -> LEngine {
       return std::make_unique<LSaxonValidator>();
     }},
    {1, u"MSXML", false,
     [](const LUnit&, const LEnvironment&) -> LEngine {
       return std::make_unique<LMSXMLValidator>();
     }},
    {2, u"XercesC", true,
     [](const LUnit&, const LEnvironment&) -> LEngine {
       return std::make_unique<LXercesValidator>();
     }},
    {3, u"XercesC-SAX", true,
     [](const LUnit&, const LEnvironment&) -> LEngine {
       auto engine = std::make_unique<LXercesValidator>();
       engine->SetSAXMode(true);
       return engine;
     }},
    // A missing application is reported by the engine for each file.
    {4, u"AltovaXML", false,
     [](const LUnit&, const LEnvironment& environment) -> LEngine {
       return std::make_unique<LAltovaXMLValidator>(environment.altovaxml.Get());
     }},
    {5, u"XSV", false,
     [](const LUnit&, const LEnvironment& environment) -> LEngine {
       return std::make_unique<LXSVValidator>(environment.work_folder, environment.xsv_folder);
     }},
    {6, u"CSEHTML", false,
     [](const LUnit&, const LEnvironment& environment) -> LEngine {
       return std::make_unique<LCSEHTMLValidator>(environment.html_checker);
     }},
    {7, u"Schematron", false,
     [](const LUnit& unit, const LEnvironment& environment) -> LEngine {
       return std::make_unique<LSchematronXSL_AltovaXML>(
           environment.altovaxml.Get(), environment.schematron,
           environment.schematron_transform_from_disk, unit.GetSchematronSettings().schema);
     }},
};

const LEngineRow* RowOf(std::uint32_t kind) {
  for (const LEngineRow& row : kEngineTable) {
    if (row.kind == kind) {
      return &row;
    }
  }
  return nullptr;
}

} // namespace

std::u16string_view ValidatorKindName(std::uint32_t kind) {
  const LEngineRow* row = RowOf(kind);
  return row != nullptr ? row->name : std::u16string_view();
}

std::uint32_t ValidatorKindFromName(std::u16string_view name) {
  for (const LEngineRow& row : kEngineTable) {
    if (EqualsNoCase(name, row.name)) {
      return row.kind;
    }
  }
  return kNoValidator;
}

std::u16string ValidatorKindNames() {
  std::u16string names;
  for (const LEngineRow& row : kEngineTable) {
    names += (names.empty() ? u"" : u", ") + std::u16string(row.name);
  }
  return names;
}

bool ChecksFilesInParallel(std::uint32_t kind) {
  const LEngineRow* row = RowOf(kind);
  return row != nullptr && row->parallel;
}

std::unique_ptr<LValidatorBase> CreateEngine(const LValidationBatchUnit& unit,
                                             const LBatchEnvironment& environment) {
  const LEngineRow* row = RowOf(unit.GetValidatorKind());
  return row != nullptr ? row->create(unit, environment) : nullptr;
}

} // namespace zantor
