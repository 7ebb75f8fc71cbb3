#include "core/ValidateResults.h"

#include <algorithm>

namespace zantor {

const char16_t* EntryTypeName(std::int32_t type) {
  switch (type) {
  case kUndefinedType:
    return u"undefined";
  case kWarningType:
    return u"warning";
  case kErrorType:
    return u"error";
  default:
    return nullptr;
  }
}

const LValidateResultEntry* LValidateResults::GetResult(unsigned index) const {
  return index < entries.size() ? &entries[index] : nullptr;
}

std::unique_ptr<LValidateResults> LValidateResults::Clone() const {
  auto clone = std::make_unique<LValidateResults>();
  clone->schema_dtd_ref = schema_dtd_ref;
  clone->is_schema = is_schema;
  clone->well_formed_only = well_formed_only;
  clone->done = done;
  clone->well_formed = well_formed;
  clone->valid = valid;
  clone->path = path;
  clone->time = time;
  clone->general = general;
  clone->entries = entries;
  return clone;
}

bool LValidateResults::FailedCheck() const {
  if (done) {
    return well_formed_only ? !well_formed : !valid;
  }
  if (!general.empty() || schema_dtd_ref) {
    return true;
  }
  // The HTML checker never sets `done`: its errors and warnings alone tell that a page failed.
  return std::ranges::any_of(entries, [](const LValidateResultEntry& entry) {
    return entry.type == kWarningType || entry.type == kErrorType;
  });
}

void ForEachResult(const LValidateResults& results,
                   const std::function<void(const LValidateResultEntry&)>& use,
                   std::int64_t limit) {
  for (std::size_t i = 0;
       i < results.entries.size() && (limit < 0 || i < static_cast<std::uint64_t>(limit)); ++i) {
    use(results.entries[i]);
  }
}

} // namespace zantor
