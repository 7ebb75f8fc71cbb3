/*
 * Uses the test support's ForEachFailingAllocation with a test memory manager: each run fails the
 * next allocation, and a checker inspects the outcome and then repeats the work with nothing
 * failing. The first test covers the pre-scan alone. The parameterised test covers SAX and DOM
 * validation, with a schema fixture and with a DTD fixture, and the well-formedness check, each on
 * one engine that is reused across every failure.
 */
#include "core/XMLInfo.h"
#include "core/XercesValidator.h"
#include "tests/TestSupport.h"
#include "tests/XercesTestEnvironment.h"

#include <gtest/gtest.h>
#include <utility>

// Every allocation that Xerces-C makes while the program checks a file fails in turn: the check
// ends with a reason and no verdict, and the next file is checked as usual.
namespace zantor {
namespace {

using testing_support::Fixture;
using testing_support::ForEachFailingAllocation;
using testing_support::TestMemoryManager;

std::u16string Validation(const char* name) {
  return Fixture((std::string("validation/") + name).c_str());
}

TEST(AllocationFailure, EndsThePreScanWithOutOfMemory) {
  const std::u16string path = Validation("valid-no-namespace.xml");
  const auto failures = ForEachFailingAllocation(
      TestMemoryManager(),
      [&] {
        LXMLInfo info;
        const bool scanned = ScanDocument(path, info);
        // The outcome pairs the scan's return value with its failure text, so the checker can test
        // both.
        return std::pair(scanned, info.scan_failure);
      },
      [&](std::size_t n, const std::pair<bool, std::u16string>& outcome) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(outcome.first);
        EXPECT_EQ(outcome.second, u"cannot read: out of memory");
        LXMLInfo next;
        // A fresh record and scan after the failure must succeed and find the xsi attribute, which
        // shows that the failure left no state behind.
        EXPECT_TRUE(ScanDocument(path, next));
        EXPECT_TRUE(next.has_xsi);
      });
  // A count of zero would mean that no allocation went through the test manager, so the loop would
  // have checked nothing.
  EXPECT_GT(failures, 0u);
}

enum class LCheck { kSAXValidation, kDOMValidation, kWellFormedness };

struct EngineCase {
  const char* name;
  LCheck check;
  const char* fixture;
};

class EngineAllocationFailure : public ::testing::TestWithParam<EngineCase> {};

// The pre-scan, the grammar and the parse all allocate; the DOM engine also replaces its parser
// after a failure, which Xerces-C leaves unusable.
TEST_P(EngineAllocationFailure, NeverGivesAVerdictAndTheNextFileIsChecked) {
  const LCheck check = GetParam().check;
  LXercesValidator engine;
  // Prepare runs once; every failing run and each recovery run below reuse this engine.
  ASSERT_TRUE(engine.Prepare());
  engine.SetSAXMode(check == LCheck::kSAXValidation);
  LValidationItem item;
  item.path = Validation(GetParam().fixture);
  const auto run = [&]() -> std::unique_ptr<LValidateResults> {
    if (check == LCheck::kWellFormedness) {
      return engine.CheckWellFormed(item);
    }
    return engine.Validate(item);
  };
  const auto failures = ForEachFailingAllocation(
      TestMemoryManager(), run,
      [&](std::size_t n, const std::unique_ptr<LValidateResults>& results) {
        SCOPED_TRACE(n);
        ASSERT_NE(results, nullptr);
        EXPECT_FALSE(results->done);
        EXPECT_FALSE(results->general.empty());
        // The retry uses the same engine and item, so a parser left unusable by the failure would
        // show up here.
        const auto next = run();
        ASSERT_NE(next, nullptr);
        // A well-formedness run is judged by well_formed alone; a validation must be both done and
        // valid.
        EXPECT_TRUE(check == LCheck::kWellFormedness ? next->well_formed
                                                     : next->done && next->valid);
      });
  EXPECT_GT(failures, 0u);
}

// The last argument names each instance after its case, so a failure reads as, for example,
// SAXWithDTD.
INSTANTIATE_TEST_SUITE_P(
    EveryAllocation, EngineAllocationFailure,
    ::testing::Values(EngineCase{"SAXWithSchema", LCheck::kSAXValidation, "valid-no-namespace.xml"},
                      EngineCase{"DOMWithSchema", LCheck::kDOMValidation, "valid-no-namespace.xml"},
                      EngineCase{"SAXWithDTD", LCheck::kSAXValidation, "valid-dtd.xml"},
                      EngineCase{"DOMWithDTD", LCheck::kDOMValidation, "valid-dtd.xml"},
                      EngineCase{"WellFormedness", LCheck::kWellFormedness, "valid-dtd.xml"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zantor
