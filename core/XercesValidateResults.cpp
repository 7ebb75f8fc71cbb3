/*
 * Exposes the messages of the handler last chosen with UseSAXHandler as numbered result entries;
 * until one is chosen there are none.
 */
#include "core/XercesValidateResults.h"

namespace zantor {

unsigned LXercesValidateResults::GetResultCount() const {
  return active_record_ == nullptr ? 0 : static_cast<unsigned>(active_record_->messages.size());
}

LValidateResultEntry* LXercesValidateResults::GetResult(unsigned index) const {
  if (active_record_ == nullptr || index >= active_record_->messages.size()) {
    return nullptr;
  }
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): a copy the caller deletes, as GetResult says
  auto* entry = new LValidateResultEntry;
  entry->line = active_record_->positions[index].first;
  entry->column = active_record_->positions[index].second;
  const std::uint16_t severity = active_record_->severities[index];
  // Severity 1 maps to type 1, severities 2 and 3 to type 2, and any other value to 0; e.g.
  // severity 3 gives type 2.
  entry->type = severity == 1 ? 1 : (severity == 2 || severity == 3) ? 2 : 0;
  entry->description = active_record_->messages[index];
  return entry;
}

SAXZantorErrorHandler& LXercesValidateResults::UseSAXHandler() {
  active_record_ = &sax_handler_;
  return sax_handler_;
}

} // namespace zantor
