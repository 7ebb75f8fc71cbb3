#pragma once

#include "tasks/TaskElement.h"

namespace zantor {

// Documents an XML Schema by transforming it with the XS3P stylesheet through AltovaXML's XSLT
// 2.0 processor.
// Carried: nothing in a batch run supplies the stylesheet path or an application object, so a run
// from a settings document ends with "The path to the XS3P stylesheet is not set.".
class LXS3PSchemaDocTask : public LTaskElement {
public:
  LXS3PSchemaDocTask() : LTaskElement(kXS3PSchemaDocTask) {}

  bool ReadFromElement(const xercesc::DOMElement* element) override;
  bool Run() override;
  void WriteToElement(xercesc::DOMDocument* document, xercesc::DOMElement* element) override;

  void SetXS3PStylesheetPath(std::u16string path) { xs3p_stylesheet_path = std::move(path); }
  void SetAltovaApp(LComRef<IAltovaXMLApplication> application) {
    altova_app = std::move(application);
  }

  const std::u16string& GetSchema() const { return schema; }
  const std::u16string& GetOutput() const { return output; }

private:
  std::u16string xs3p_stylesheet_path;
  std::u16string schema;
  std::u16string output;
  LComRef<IAltovaXMLApplication> altova_app;
};

} // namespace zantor
