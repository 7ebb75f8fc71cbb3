/*
 * Tests the Xerces-based engine by validating fixtures under the validation folder and checking
 * the flags and entries of the returned LValidateResults. Each engine must have Prepare succeed
 * before SetSAXMode and Validate are called. ValidateOnce builds a new engine for every call,
 * while the last test reuses one engine for several files. A parameterised suite runs each
 * document in both SAX and non-SAX mode and expects the same done, valid and schema_dtd_ref in
 * both. The other tests cover warnings, entry limits, malformed files, external schemas and
 * well-formedness-only checks.
 */
#include "core/XercesValidator.h"
#include "tests/TestSupport.h"
#include "tests/XercesTestEnvironment.h"

#include <gtest/gtest.h>

namespace zantor {
namespace {

using testing_support::Fixture;

// Builds a fixture path under the validation folder, e.g. "valid-dtd.xml" becomes
// Fixture("validation/valid-dtd.xml").
std::u16string Validation(const char* name) {
  return Fixture((std::string("validation/") + name).c_str());
}

// Expected flags of one result, in the order the brace lists below give them: done, valid,
// schema_dtd_ref.
struct Outcome {
  bool done;
  bool valid;
  bool schema_dtd_ref;
};

// A new engine per call means no mode or grammar state carries from one validation to the next.
std::unique_ptr<LValidateResults> ValidateOnce(bool sax_mode, const LValidationItem& item) {
  LXercesValidator engine;
  EXPECT_TRUE(engine.Prepare());
  engine.SetSAXMode(sax_mode);
  return engine.Validate(item);
}

struct ValidationCase {
  const char* fixture;
  Outcome outcome;
};

// The parameter is (sax_mode, case); Combine with Bool() runs every case twice, once per mode.
class ValidationTest : public ::testing::TestWithParam<std::tuple<bool, ValidationCase>> {};

TEST_P(ValidationTest, GivesTheSameOutcomeInBothModes) {
  const auto& [sax_mode, c] = GetParam();
  LValidationItem item;
  item.path = Validation(c.fixture);
  auto results = ValidateOnce(sax_mode, item);
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->done, c.outcome.done);
  EXPECT_EQ(results->valid, c.outcome.valid);
  EXPECT_EQ(results->schema_dtd_ref, c.outcome.schema_dtd_ref);
  // Holds for every case: valid is true exactly when the check finished with no entries, so any
  // entry, even a warning, makes a file invalid.
  EXPECT_EQ(results->valid, results->done && results->GetResultCount() == 0);
  // A check that never ran must not report entries.
  if (!results->done) {
    EXPECT_EQ(results->GetResultCount(), 0u);
  }
}

// Only the unreferenced and the nonexistent document give done false. A dangling keyref and a
// missing DTD count as done but invalid.
INSTANTIATE_TEST_SUITE_P(
    Documents, ValidationTest,
    ::testing::Combine(
        ::testing::Bool(),
        ::testing::Values(ValidationCase{"valid-no-namespace.xml", {true, true, true}},
                          ValidationCase{"invalid-no-namespace.xml", {true, false, true}},
                          ValidationCase{"valid-namespace.xml", {true, true, true}},
                          ValidationCase{"valid-dtd.xml", {true, true, true}},
                          ValidationCase{"invalid-dtd.xml", {true, false, true}},
                          ValidationCase{"dangling-keyref.xml", {true, false, true}},
                          ValidationCase{"missing-dtd.xml", {true, false, true}},
                          ValidationCase{"unreferenced.xml", {false, false, false}},
                          ValidationCase{"does-not-exist.xml", {false, false, false}})));

// Runs in SAX mode only; the single entry is a warning, yet valid is still false.
TEST(XercesValidator, AWarningMakesTheFileInvalid) {
  LValidationItem item;
  item.path = Validation("warning-dtd.xml");
  auto results = ValidateOnce(true, item);
  ASSERT_EQ(results->GetResultCount(), 1u);
  const LValidateResultEntry* entry = results->GetResult(0);
  EXPECT_EQ(entry->type, kWarningType);
  EXPECT_TRUE(results->done);
  EXPECT_FALSE(results->valid);
}

// Only as many entries as the log writes are kept, the first ones, and never none: the file stays
// invalid.
TEST(XercesValidator, KeepsNoMoreEntriesThanItsLimit) {
  // The item is reused: entry_limit is set for each limit and reset to -1 after both, so the next
  // mode first gets the full list again.
  LValidationItem item;
  item.path = Validation("many-errors-dtd.xml");
  for (bool sax_mode : {true, false}) {
    const auto all = ValidateOnce(sax_mode, item);
    // At least 4 entries are needed so that a limit of 2 really cuts the list.
    ASSERT_GE(all->GetResultCount(), 4u);
    // Pairs of (limit, expected count): limit 2 keeps 2 entries, and limit 0 still keeps 1.
    for (const auto& [limit, kept] : {std::pair(2, 2u), std::pair(0, 1u)}) {
      item.entry_limit = limit;
      const auto results = ValidateOnce(sax_mode, item);
      ASSERT_EQ(results->GetResultCount(), kept);
      // The first kept entry must equal, by value, the first entry of the unlimited run.
      EXPECT_EQ(*results->GetResult(0), *all->GetResult(0));
      EXPECT_TRUE(results->done);
      EXPECT_FALSE(results->valid);
    }
    item.entry_limit = -1;
  }
}

TEST(XercesValidator, AMalformedDocumentIsNotValidated) {
  // The pre-scan fails on a malformed file, so there is nothing to validate against.
  LValidationItem item;
  item.path = Validation("malformed-referenced.xml");
  for (bool sax_mode : {true, false}) {
    auto results = ValidateOnce(sax_mode, item);
    EXPECT_FALSE(results->schema_dtd_ref);
    EXPECT_FALSE(results->done);
  }
}

// A DTD that fails to parse gives a done but invalid check whose first entry is an error with a
// positive line, unlike a malformed document, which is never validated.
TEST(XercesValidator, AFatalErrorDuringValidationIsAnErrorEntryOfADoneCheck) {
  LValidationItem item;
  item.path = Validation("references-malformed-dtd.xml");
  for (bool sax_mode : {true, false}) {
    auto results = ValidateOnce(sax_mode, item);
    EXPECT_TRUE(results->done);
    EXPECT_FALSE(results->valid);
    const LValidateResultEntry* entry = results->GetResult(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->type, kErrorType);
    EXPECT_GT(entry->line, 0);
  }
}

TEST(XercesValidator, SchemaFilesAreMarkedByTheirName) {
  LValidationItem item;
  item.path = Validation("number.xsd");
  EXPECT_TRUE(ValidateOnce(true, item)->is_schema);
}

struct ExternalSchemaCase {
  const char* document;
  const char* schema;
  bool sax_mode;
  bool done;
  bool valid;
};

class ExternalSchemaTest : public ::testing::TestWithParam<ExternalSchemaCase> {};

TEST_P(ExternalSchemaTest, ValidatesAgainstTheGivenSchemaInSAXModeOnly) {
  const ExternalSchemaCase& c = GetParam();
  LValidationItem item;
  item.path = Validation(c.document);
  item.schema = Validation(c.schema);
  auto results = ValidateOnce(c.sax_mode, item);
  EXPECT_EQ(results->done, c.done);
  EXPECT_EQ(results->valid, c.valid);
}

// The last case repeats the first in non-SAX mode, where the given schema is not applied and the
// check is not done.
INSTANTIATE_TEST_SUITE_P(
    Documents, ExternalSchemaTest,
    ::testing::Values(
        ExternalSchemaCase{"unreferenced.xml", "number.xsd", true, true, true},
        ExternalSchemaCase{"unreferenced-invalid.xml", "number.xsd", true, true, false},
        ExternalSchemaCase{"unreferenced-namespace.xml", "urn-number.xsd", true, true, true},
        ExternalSchemaCase{"unreferenced.xml", "number.xsd", false, false, false}));

// The check stops before validating, so done is false. The first 56 characters of general are
// compared, exactly the length of the expected sentence.
TEST(XercesValidator, RefusesATargetNamespaceForANoNamespaceDocument) {
  LValidationItem item;
  item.path = Validation("valid-no-namespace.xml");
  item.schema = Validation("urn-number.xsd");
  auto results = ValidateOnce(true, item);
  EXPECT_FALSE(results->done);
  EXPECT_EQ(results->general.substr(0, 56),
            u"Unable to validate XML instance file against this schema");
}

// CheckWellFormed fills well_formed_only and well_formed. missing-dtd.xml passes because its
// absent DTD is not loaded, while the malformed file is done but not well-formed.
TEST(XercesValidator, CheckWellFormedDoesNotLoadExternalDTDs) {
  LXercesValidator engine;
  ASSERT_TRUE(engine.Prepare());
  LValidationItem item;
  item.path = Validation("missing-dtd.xml");
  auto results = engine.CheckWellFormed(item);
  EXPECT_TRUE(results->well_formed_only);
  EXPECT_TRUE(results->done);
  EXPECT_TRUE(results->well_formed);
  item.path = Validation("malformed-referenced.xml");
  results = engine.CheckWellFormed(item);
  EXPECT_TRUE(results->done);
  EXPECT_FALSE(results->well_formed);
}

// One engine with cache_grammars validates three files. The third repeats the first, so it shows
// that the invalid file in between does not change its verdict.
TEST(XercesValidator, OneEngineServesManyFiles) {
  LXercesValidator engine;
  ASSERT_TRUE(engine.Prepare());
  engine.SetSAXMode(true);
  LValidationItem item;
  item.cache_grammars = true;
  for (const char* name :
       {"valid-no-namespace.xml", "invalid-no-namespace.xml", "valid-no-namespace.xml"}) {
    item.path = Validation(name);
    auto results = engine.Validate(item);
    // "invalid-no-namespace.xml" does not start with "valid", so false is expected for it.
    EXPECT_EQ(results->valid, std::string(name).starts_with("valid")) << name;
  }
}

} // namespace
} // namespace zantor
