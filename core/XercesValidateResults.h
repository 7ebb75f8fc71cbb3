#pragma once

#include "core/ValidateResults.h"
#include "core/ZantorErrorHandlers.h"

namespace zantor {

// Results of the Xerces-C engine: the handler that serves the parse records the parser's messages
// as the entries of this record.
class LXercesValidateResults : public LValidateResults {
public:
  // The handler to install in the parser.
  SAXZantorErrorHandler& UseSAXHandler() { return sax_handler; }

private:
  SAXZantorErrorHandler sax_handler{entries};
};

} // namespace zantor
