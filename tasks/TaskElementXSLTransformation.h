#pragma once

#include "tasks/TaskElement.h"

namespace zantor {

// The name under which a transformation writes when no output is given: the folder without its
// trailing slashes and backslashes, "/", the template's stem, the number in four digits, ".",
// and the template's extension (text after its last ".").
std::u16string GenerateOutputName(std::u16string_view output_folder,
                                  std::u16string_view output_name_template,
                                  std::int32_t output_number);

// Transforms one XML file with one XSLT stylesheet through AltovaXML's XSLT 2.0 processor. The
// task engine hands it a new application object before every run.
class LTaskElementXSLTransformation : public LTaskElement {
public:
  LTaskElementXSLTransformation() : LTaskElement(kXSLTransformationTask) {}

  bool ReadFromElement(const xercesc::DOMElement* element) override;
  bool Run() override;
  void WriteToElement(xercesc::DOMDocument* document, xercesc::DOMElement* element) override;

  // Takes a reference to the application and releases the one held before.
  void SetAltovaApp(LComRef<IAltovaXMLApplication> application) {
    altova_app = std::move(application);
  }

  const std::u16string& GetInput() const { return input; }
  const std::u16string& GetStylesheet() const { return stylesheet; }
  const std::u16string& GetOutput() const { return output; }

private:
  std::u16string input;
  std::u16string stylesheet;
  std::u16string output;
  std::u16string output_folder;
  std::u16string output_name_template;
  std::int32_t output_number = 0;
  LComRef<IAltovaXMLApplication> altova_app;
};

} // namespace zantor
