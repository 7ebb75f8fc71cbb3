/*
 * Runs one XSLT transformation task. Its input, stylesheet and output paths are read from and
 * written to the `parameters` element. Run needs the application object set through SetAltovaApp
 * beforehand.
 */
#include "tasks/TaskElementXSLTransformation.h"

#include <cstdio>

namespace zantor {

using namespace xercesc;

std::u16string GenerateOutputName(std::u16string_view output_folder,
                                  std::u16string_view output_name_template,
                                  std::int32_t output_number) {
  std::u16string_view folder = output_folder;
  while (!folder.empty() && (folder.back() == u'\\' || folder.back() == u'/')) {
    folder.remove_suffix(1);
  }
  std::u16string_view stem = output_name_template;
  std::u16string_view extension;
  // rfind takes the last dot, so "a.b.html" gives the stem "a.b". Without a dot, the whole
  // template is the stem and the extension is empty, yet the '.' below is still added.
  if (const auto dot = output_name_template.rfind(u'.'); dot != std::u16string_view::npos) {
    stem = output_name_template.substr(0, dot);
    extension = output_name_template.substr(dot + 1);
  }
  char number[16];
  // %04d pads to four digits: the folder "out\", the template "page.html" and the number 7 give
  // "out/page0007.html". Larger numbers simply get more digits.
  std::snprintf(number, sizeof number, "%04d", static_cast<int>(output_number));
  std::u16string name(folder);
  name += u'/';
  name += stem;
  name.append(number, number + std::char_traits<char>::length(number));
  name += u'.';
  name += extension;
  return name;
}

bool LTaskElementXSLTransformation::ReadFromElement(const DOMElement* element) {
  return ReadParameters(element,
                        {{u"input", &input}, {u"stylesheet", &stylesheet}, {u"output", &output}});
}

void LTaskElementXSLTransformation::WriteToElement(DOMDocument* document, DOMElement* element) {
  WriteParameters(document, element, u"transformxsl",
                  {{u"input", &input}, {u"stylesheet", &stylesheet}, {u"output", &output}});
}

bool LTaskElementXSLTransformation::Run() {
  if (!altova_app) {
    error_text = u"AltovaXML is not available.";
    return false;
  }
  LComRef<IAltovaXSLT2> processor;
  if (ComFailed(altova_app->GetXSLT2(processor)) || !processor) {
    return false;
  }
  processor->SetInputXMLFileName(input);
  processor->SetXSLFileName(stylesheet);
  if (output.empty()) {
    // Kept in the task, so a later run of the same task writes to the same file.
    output = GenerateOutputName(output_folder, output_name_template, output_number);
  }
  // A successful Execute leaves error_text as it was.
  if (!ComFailed(processor->Execute(output))) {
    return true;
  }
  return FailWithMessageOf(*processor);
}

} // namespace zantor
