#include "app/PerFileModes.h"

#include "app/ExitCode.h"
#include "core/XMLInfo.h"
#include "core/XercesPlatform.h"
#include "core/XercesValidator.h"
#include "engines/AltovaXMLValidator.h"
#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/Paths.h"

#include <memory>

namespace zantor {

namespace {

using LResultList = std::vector<std::unique_ptr<LValidateResults>>;

std::unique_ptr<LValidateResults> ValidateWithXerces(const LValidationItem& item) {
  LXercesValidator engine;
  engine.Prepare();
  engine.SetSAXMode(true);
  return engine.Validate(item);
}

std::unique_ptr<LValidateResults> AltovaXMLNotAvailable(const LValidationItem& item) {
  auto results = std::make_unique<LValidateResults>();
  results->path = item.path;
  results->entries_are_copies = false;
  results->general = u"Unable to validate. The AltovaXML component is not available.\n";
  return results;
}

// Schema files and documents that declare only a document type go to the AltovaXML engine.
bool RoutesToAltovaXML(const std::u16string& path) {
  LXMLInfo info;
  ScanDocument(path, info);
  return (!info.has_xsi && info.has_doctype) || HasExtension(path, u"xsd");
}

std::u16string ValidationStatus(const LValidateResults& results) {
  if (results.done) {
    return results.valid ? u"valid" : u"invalid";
  }
  return results.schema_dtd_ref ? results.general : u"no schema/DTD reference";
}

std::u16string WellFormedStatus(const LValidateResults& results) {
  if (results.done) {
    return results.well_formed ? u"well-formed" : u"failed";
  }
  return results.general;
}

void Keep(std::unique_ptr<LValidateResults> results, LResultList& list) {
  if (results) {
    results->time = CurrentTime();
    list.push_back(std::move(results));
  }
}

void PrintLines(LResultList& list, std::u16string (*status)(const LValidateResults&)) {
  for (auto& results : list) {
    WriteOut(results->path + u": " + status(*results));
    results.reset();
  }
}

} // namespace

int RunValidateFiles(const std::vector<std::u16string>& files) {
  LXercesPlatform platform;
  // One AltovaXML application serves the whole run. It is created when the first file is routed
  // to it, not before: its server is a Java process, and most runs never need it.
  bool altovaxml_created = false;
  LComRef<IAltovaXMLApplication> altovaxml;
  LResultList list;
  for (const auto& file : files) {
    LValidationItem item;
    item.path = file;
    if (!RoutesToAltovaXML(file)) {
      Keep(ValidateWithXerces(item), list);
      continue;
    }
    if (!altovaxml_created) {
      altovaxml = CreateAltovaXMLApplication();
      altovaxml_created = true;
    }
    if (altovaxml) {
      LAltovaXMLValidator engine(altovaxml);
      Keep(engine.Validate(item), list);
    } else {
      Keep(AltovaXMLNotAvailable(item), list);
    }
  }
  PrintLines(list, ValidationStatus);
  altovaxml.Reset();
  return kExitNormal;
}

int RunWellFormedFiles(const std::vector<std::u16string>& files) {
  LXercesPlatform platform;
  LResultList list;
  for (const auto& file : files) {
    LValidationItem item;
    item.path = file;
    LXercesValidator engine;
    engine.Prepare();
    Keep(engine.CheckWellFormed(item), list);
  }
  PrintLines(list, WellFormedStatus);
  return kExitNormal;
}

} // namespace zantor
