#pragma once

#include "batch/ValidationBatchUnit.h"
#include "core/SchematronSettings.h"
#include "core/ValidatorBase.h"
#include "engines/AltovaXMLInterface.h"

#include <memory>
#include <string>

namespace zantor {

// What the engines of a batch may need besides their unit.
struct LEngineContext {
  std::u16string xsv_folder;
  std::u16string work_folder;
  LSchematronSettings schematron;
  bool schematron_transform_from_disk = true;
  // The AltovaXML application of the current unit; creating one for a later unit releases the
  // earlier one, and the run releases the last.
  LComRef<IAltovaXMLApplication> altovaxml;
};

// The engine that the unit's validator kind names, not yet prepared; null for a kind without an
// engine.
std::unique_ptr<LValidatorBase> CreateEngine(const LValidationBatchUnit& unit,
                                             LEngineContext& context);

} // namespace zantor
