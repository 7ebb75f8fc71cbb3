/*
 * Implements the results record. It provides indexed access to the entries, a copy with its own
 * entries, the pass or fail decision, and an in-order walk. FailedCheck and Clone read the entries
 * through ForEachResult, which fetches each one by GetResult.
 */
#include "core/ValidateResults.h"

namespace zantor {

namespace {
constexpr std::int32_t kWarningEntry = 1;
constexpr std::int32_t kErrorEntry = 2;
} // namespace

unsigned LValidateResults::GetResultCount() const {
  return static_cast<unsigned>(entries.size());
}

// An index at or past the count gives null rather than failing.
LValidateResultEntry* LValidateResults::GetResult(unsigned index) const {
  if (index >= entries.size()) {
    return nullptr;
  }
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): a copy the caller deletes, as GetResult says
  return new LValidateResultEntry(*entries[index]);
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
  ForEachResult(*this, [&](const LValidateResultEntry& entry) {
    clone->entries.push_back(std::make_unique<LValidateResultEntry>(entry));
  });
  clone->entries_are_copies = true;
  return clone;
}

bool LValidateResults::FailedCheck() const {
  if (done) {
    // Once the engine finished, only the verdict it was asked for counts: well-formedness for a
    // well-formed-only check, and validity otherwise.
    return well_formed_only ? !well_formed : !valid;
  }
  // When the check was not done, a reason the engine gave, or a grammar reference that was never
  // checked against, counts as a failure.
  if (!general.empty() || schema_dtd_ref) {
    return true;
  }
  // The HTML checker never sets `done`: its errors and warnings alone tell that a page failed.
  bool reported = false;
  ForEachResult(*this, [&reported](const LValidateResultEntry& entry) {
    reported = reported || entry.type == kWarningEntry || entry.type == kErrorEntry;
  });
  return reported;
}

void ForEachResult(const LValidateResults& results,
                   const std::function<void(const LValidateResultEntry&)>& use,
                   std::int64_t limit) {
  // A negative limit reads every entry. A limit of 2 reads only entries 0 and 1.
  for (unsigned i = 0; i < results.GetResultCount() && (limit < 0 || i < limit); ++i) {
    LValidateResultEntry* entry = results.GetResult(i);
    if (entry == nullptr) {
      continue;
    }
    std::unique_ptr<LValidateResultEntry> copy(results.entries_are_copies ? entry : nullptr);
    use(*entry);
  }
}

} // namespace zantor
