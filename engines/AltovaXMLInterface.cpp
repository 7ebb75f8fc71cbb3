#include "engines/AltovaXMLInterface.h"

#include "platform/ComFactory.h"

namespace zantor {

LComRef<IAltovaXMLApplication> CreateAltovaXMLApplication() {
  return QueryInterface<IAltovaXMLApplication>(CreateComObject(kAltovaXMLClassId));
}

} // namespace zantor
