/*
 * Creates the AltovaXML application object and keeps one per holder, made on first request.
 */
#include "engines/AltovaXMLInterface.h"

#include "platform/ComFactory.h"

namespace zantor {

LComRef<IAltovaXMLApplication> CreateAltovaXMLApplication() {
  return QueryInterface<IAltovaXMLApplication>(CreateComObject(kAltovaXMLClassId));
}

LComRef<IAltovaXMLApplication> LSharedAltovaXMLApplication::Get() const {
  // Testing the flag rather than the pointer keeps a failed creation from being retried.
  if (!created) {
    application = CreateAltovaXMLApplication();
    created = true;
  }
  return application;
}

} // namespace zantor
