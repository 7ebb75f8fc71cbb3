/*
 * Exercises the record of a validation run. GetResult lends entries by index and gives null from
 * the count on. Clone copies a subclass's fields and entries into a record that outlives its
 * source. ForEachResult stops at a limit, and FailedCheck turns the record's state into a pass or
 * a fail. Most cases fill the public entries vector directly; the clone case fills it through the
 * SAX handler's Record.
 */
#include "core/ValidateResults.h"
#include "core/XercesValidateResults.h"

#include <gtest/gtest.h>

namespace zantor {
namespace {

TEST(ValidateResults, EmptyRecordHasNoEntries) {
  LValidateResults results;
  EXPECT_EQ(results.GetResultCount(), 0u);
  EXPECT_EQ(results.GetResult(0), nullptr);
}

TEST(ValidateResults, GetResultLendsTheEntryBelowTheCountAndNullAtIt) {
  LValidateResults results;
  results.entries.push_back({3, 4, 2, u"bad", u""});
  // Comparing addresses shows GetResult points into entries rather than handing out a copy.
  EXPECT_EQ(results.GetResult(0), &results.entries[0]);
  EXPECT_EQ(results.GetResult(1), nullptr);
}

// A record of a subclass (here one whose entries a parser's handler filled) clones into a plain
// record that keeps its entries after the source is gone.
TEST(ValidateResults, CloneOutlivesItsSource) {
  auto source = std::make_unique<LXercesValidateResults>();
  source->path = u"a.xml";
  source->done = true;
  source->general = u"msg";
  source->time = 42;
  // The entry checked below holds this call's second and third values swapped, so Record takes its
  // arguments in another order than the entry stores them, and the file name lands in the entry's
  // last field.
  source->UseSAXHandler().Record(1, 1, 2, u"w", u"a.xml");
  auto clone = source->Clone();
  source.reset();
  EXPECT_EQ(clone->path, u"a.xml");
  EXPECT_TRUE(clone->done);
  EXPECT_EQ(clone->general, u"msg");
  EXPECT_EQ(clone->time, 42);
  ASSERT_EQ(clone->GetResultCount(), 1u);
  EXPECT_EQ(*clone->GetResult(0), (LValidateResultEntry{1, 2, 1, u"w", u"", u"a.xml"}));
}

TEST(ValidateResults, ForEachResultHonoursTheLimit) {
  LValidateResults results;
  for (int i = 0; i < 5; ++i) {
    results.entries.push_back({i, 0, 2, u"", u""});
  }
  // A limit of -1 visits all five entries, 0 visits none, and a limit past the count stops at the
  // count.
  for (auto [limit, expected] : {std::pair{-1, 5}, {0, 0}, {2, 2}, {9, 5}}) {
    int seen = 0;
    ForEachResult(
        results, [&](const LValidateResultEntry&) { ++seen; }, limit);
    EXPECT_EQ(seen, expected) << "limit " << limit;
  }
}

void AddEntryOfType(LValidateResults& results, std::int32_t type) {
  results.entries.push_back({0, 0, type, u"", u""});
}

// Of the entry types, 1 makes a page fail and 3 does not; a record with no grammar, no verdict and
// no message passes.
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
