#pragma once

#include "core/ValidateResults.h"
#include "core/ZantorErrorHandlers.h"

namespace zantor {

// Results of the Xerces-C engine: the entries are built on demand from the record of the handler
// that served the parse.
class LXercesValidateResults : public LValidateResults {
public:
  LXercesValidateResults() { entries_are_copies = true; }

  unsigned GetResultCount() const override;
  LValidateResultEntry* GetResult(unsigned index) const override;

  // Makes the SAX handler's record the one the entries come from, and returns the handler.
  SAXZantorErrorHandler& UseSAXHandler();

private:
  const ZantorErrorHandlerBase* active_record_ = nullptr;
  SAXZantorErrorHandler sax_handler_;
};

} // namespace zantor
