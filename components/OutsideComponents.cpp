/*
 * Registers the automation application as a local server and the MSXML document as a class with
 * the class factory.
 */
#include "components/OutsideComponents.h"

#include "components/AutomationObjects.h"
#include "components/MSXMLDocument.h"
#include "platform/ComFactory.h"

namespace zantor {

void RegisterOutsideComponents() {
  RegisterComLocalServer(kAltovaXMLClassId, CreateAutomationApplication);
  RegisterComClass(kMSXMLDocumentClassId, NewMSXMLDocument);
}

} // namespace zantor
