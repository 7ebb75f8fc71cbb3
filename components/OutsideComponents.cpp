#include "components/OutsideComponents.h"

#include "components/AutomationObjects.h"
#include "platform/ComFactory.h"

namespace zantor {

void RegisterOutsideComponents() {
  RegisterComLocalServer(kAltovaXMLClassId, CreateAutomationApplication);
}

} // namespace zantor
