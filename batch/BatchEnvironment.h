#pragma once

#include "batch/XMLSpyAutomation.h"
#include "core/SchematronSettings.h"
#include "engines/AltovaXMLInterface.h"
#include "engines/CSEHTMLBinding.h"

#include <memory>
#include <string>

namespace zantor {

// What the engines of a batch need besides their unit: made once by the batch mode, before the
// first unit, and only read afterwards. Each engine takes what it needs from here when it is
// created and holds it as its own.
struct LBatchEnvironment {
  // The per-user folder where outside programs write their logs, with a trailing "/".
  std::u16string work_folder;
  // The folder that holds the XSV program (registry value "XSVFolder").
  std::u16string xsv_folder;
  // The registry's Schematron group, and whether a compiled stylesheet is written to disk
  // (registry value "SchematronTransformFromDisk").
  LSchematronSettings schematron;
  bool schematron_transform_from_disk = true;
  // The HTML checker library, loaded for the whole batch; it may hold no library.
  std::shared_ptr<const LCSEHTMLLibrary> html_checker =
      std::make_shared<const LCSEHTMLLibrary>(std::u16string_view());
  // The automation object that the project walker walks. The program never has one (there is no
  // such component on this platform), so a unit's project source yields no files.
  LComRef<IXMLSpyApplication> xmlspy;
  // The AltovaXML application that the AltovaXML and Schematron units share.
  LSharedAltovaXMLApplication altovaxml;
};

} // namespace zantor
