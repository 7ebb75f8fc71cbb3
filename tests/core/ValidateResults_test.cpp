#include "core/ValidateResults.h"

#include <gtest/gtest.h>

namespace zantor {
namespace {

// Hands out pointers into itself, as the engines with their own entry lists do.
class BorrowedEntryResults : public LValidateResults {
public:
  BorrowedEntryResults() { entries_are_copies = false; }
  unsigned GetResultCount() const override { return static_cast<unsigned>(own.size()); }
  LValidateResultEntry* GetResult(unsigned index) const override {
    return index < own.size() ? own[index].get() : nullptr;
  }
  std::vector<std::unique_ptr<LValidateResultEntry>> own;
};

TEST(ValidateResults, EmptyRecordHasNoEntries) {
  LValidateResults results;
  EXPECT_EQ(results.GetResultCount(), 0u);
  EXPECT_EQ(results.GetResult(0), nullptr);
  EXPECT_TRUE(results.entries_are_copies);
}

TEST(ValidateResults, GetResultAtCountIsNullAndBelowIsACopy) {
  LValidateResults results;
  results.entries.push_back(
      std::make_unique<LValidateResultEntry>(LValidateResultEntry{3, 4, 2, u"bad", u""}));
  EXPECT_EQ(results.GetResult(1), nullptr);
  std::unique_ptr<LValidateResultEntry> copy(results.GetResult(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), results.entries[0].get());
  EXPECT_EQ(copy->description, u"bad");
}

TEST(ValidateResults, CloneOfBorrowedEntriesOutlivesTheSource) {
  auto source = std::make_unique<BorrowedEntryResults>();
  source->path = u"a.xml";
  source->done = true;
  source->general = u"msg";
  source->time = 42;
  source->own.push_back(
      std::make_unique<LValidateResultEntry>(LValidateResultEntry{1, 2, 1, u"w", u"/a"}));
  auto clone = source->Clone();
  source.reset();
  ASSERT_EQ(clone->GetResultCount(), 1u);
  EXPECT_TRUE(clone->entries_are_copies);
  EXPECT_EQ(clone->path, u"a.xml");
  EXPECT_TRUE(clone->done);
  EXPECT_EQ(clone->time, 42);
  std::unique_ptr<LValidateResultEntry> entry(clone->GetResult(0));
  EXPECT_EQ(entry->description, u"w");
  EXPECT_EQ(entry->xpath, u"/a");
}

TEST(ValidateResults, ForEachResultHonoursTheLimitAndSkipsNothingElse) {
  LValidateResults results;
  for (int i = 0; i < 5; ++i) {
    results.entries.push_back(
        std::make_unique<LValidateResultEntry>(LValidateResultEntry{i, 0, 2, u"", u""}));
  }
  for (auto [limit, expected] : {std::pair{-1, 5}, {0, 0}, {2, 2}, {9, 5}}) {
    int seen = 0;
    ForEachResult(
        results, [&](const LValidateResultEntry&) { ++seen; }, limit);
    EXPECT_EQ(seen, expected) << "limit " << limit;
  }
}

void AddEntryOfType(LValidateResults& results, std::int32_t type) {
  results.entries.push_back(std::make_unique<LValidateResultEntry>());
  results.entries.back()->type = type;
}

TEST(ValidateResults, FailedCheckTellsFailuresFromFilesThatPassedOrNameNoGrammar) {
  const struct {
    const char* name;
    void (*arrange)(LValidateResults&);
    bool failed;
  } cases[] = {
      {"valid", [](LValidateResults& r) { r.done = r.valid = true; }, false},
      {"invalid", [](LValidateResults& r) { r.done = true; }, true},
      {"well-formed",
       [](LValidateResults& r) { r.well_formed_only = r.done = r.well_formed = true; }, false},
      {"not well-formed", [](LValidateResults& r) { r.well_formed_only = r.done = true; }, true},
      {"no grammar", [](LValidateResults&) {}, false},
      {"unreadable or engine error", [](LValidateResults& r) { r.general = u"why"; }, true},
      {"grammar but no verdict", [](LValidateResults& r) { r.schema_dtd_ref = true; }, true},
      {"page with a warning", [](LValidateResults& r) { AddEntryOfType(r, 1); }, true},
      {"page with a note only", [](LValidateResults& r) { AddEntryOfType(r, 3); }, false},
  };
  for (const auto& c : cases) {
    LValidateResults results;
    c.arrange(results);
    EXPECT_EQ(results.FailedCheck(), c.failed) << c.name;
  }
}

} // namespace
} // namespace zantor
