/*
 * Reads and writes the schema and output parameters of an xs3p_schemadoc task element. It runs the
 * task by passing the schema and the XS3P stylesheet to AltovaXML's XSLT 2.0 processor, which
 * writes the result to the output path.
 */
#include "tasks/XS3PSchemaDocTask.h"

namespace zantor {

using namespace xercesc;

bool LXS3PSchemaDocTask::ReadFromElement(const DOMElement* element) {
  return ReadParameters(element, {{u"schema", &schema}, {u"output", &output}});
}

void LXS3PSchemaDocTask::WriteToElement(DOMDocument* document, DOMElement* element) {
  WriteParameters(document, element, u"xs3p_schemadoc",
                  {{u"schema", &schema}, {u"output", &output}});
}

bool LXS3PSchemaDocTask::Run() {
  if (xs3p_stylesheet_path.empty()) {
    error_text = u"The path to the XS3P stylesheet is not set.";
    return false;
  }
  if (!altova_app) {
    error_text = u"AltovaXML is not available.";
    return false;
  }
  LComRef<IAltovaXSLT2> processor;
  if (ComFailed(altova_app->GetXSLT2(processor)) || !processor) {
    return false;
  }
  if (ComFailed(processor->SetInputXMLFileName(schema)) ||
      ComFailed(processor->SetXSLFileName(xs3p_stylesheet_path)) ||
      ComFailed(processor->Execute(output))) {
    // The three calls run in order and stop at the first one that fails, and the message comes
    // from the processor.
    return FailWithMessageOf(*processor);
  }
  return true;
}

} // namespace zantor
