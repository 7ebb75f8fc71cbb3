#include "components/OutsideComponents.h"

#include "components/MSXMLDocument.h"
#include "platform/ComFactory.h"

namespace zantor {

void RegisterOutsideComponents() {
  RegisterComClass(kMSXMLDocumentClassId, NewMSXMLDocument);
}

} // namespace zantor
