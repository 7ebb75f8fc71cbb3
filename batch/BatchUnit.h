#pragma once

#include "batch/BatchFilesBase.h"
#include "core/SchematronSettings.h"

#include <memory>
#include <string>
#include <vector>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

namespace zantor {

class LValidationBatchUnit;

// A settings value is true for "true" or "1" in any letter case, false for anything else.
bool IsTrueSetting(std::u16string_view value);

// One `batch_unit` of the settings document: where its files come from and which extensions
// to take. A plain unit checks nothing; validation units add an engine.
class LBatchUnit {
public:
  static constexpr int kBatchUnit = 1;
  static constexpr int kValidationUnit = 2;

  LBatchUnit() = default;
  virtual ~LBatchUnit() = default;
  LBatchUnit(const LBatchUnit&) = delete;
  LBatchUnit& operator=(const LBatchUnit&) = delete;

  // A bit set of kBatchUnit and kValidationUnit.
  virtual int GetKind() const { return kBatchUnit; }
  // The unit as a validation unit, which names an engine; null for a plain unit, which the batch
  // run passes over.
  virtual const LValidationBatchUnit* AsValidationUnit() const { return nullptr; }
  // False only for a null element.
  virtual bool ReadFromElement(const xercesc::DOMElement* element);
  // A new `batch_unit` element of `document` that reads back into the same unit; null for a
  // null document.
  // Carried: the program never writes a settings document; only the tests call it.
  virtual xercesc::DOMElement* WriteToDocument(xercesc::DOMDocument* document) const;

  const LBatchFolderSettings* GetFolderSettings() const { return folder_settings.get(); }
  const LBatchXMLSpyProjectSettings* GetXMLSpyProjectSettings() const {
    return xmlspy_project_settings.get();
  }
  // As written in the document; the walkers compare them with upper-cased file extensions.
  const std::vector<std::u16string>& GetExtensions() const { return extensions; }
  bool HasSchematronSettings() const { return has_schematron_settings; }
  const LSchematronSettings& GetSchematronSettings() const { return schematron_settings; }

private:
  std::unique_ptr<LBatchFolderSettings> folder_settings;
  std::unique_ptr<LBatchXMLSpyProjectSettings> xmlspy_project_settings;
  std::vector<std::u16string> extensions;
  bool has_schematron_settings = false;
  LSchematronSettings schematron_settings;
};

} // namespace zantor
