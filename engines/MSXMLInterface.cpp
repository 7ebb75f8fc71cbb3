/*
 * Creates an MSXML DOM document object through the class factory.
 */
#include "engines/MSXMLInterface.h"

#include "platform/ComFactory.h"

namespace zantor {

LComRef<IXMLDOMDocument> CreateMSXMLDocument() {
  return QueryInterface<IXMLDOMDocument>(CreateComObject(kMSXMLDocumentClassId));
}

} // namespace zantor
