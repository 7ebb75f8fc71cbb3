#include "engines/SaxonValidator.h"
#include "platform/Text.h"
#include "tests/engines/StandIns.h"

#include <gtest/gtest.h>

namespace zantor {
namespace {

using testing_support::StandInTest;

// Types are given as numbers; 3 is the type of the "not installed" entry, which
// SaxonMissingGivesTwoEntries checks as kOtherType. A line or column of -1 means the marker
// carried none.
struct ExpectedEntry {
  std::int32_t type;
  std::int32_t line;
  std::int32_t column;
  std::u16string description;
};

// The count is asserted first, so the loop never asks for an entry past the end; asking for the
// index one past the last must then give nullptr.
void ExpectEntries(const LValidateResults& results, const std::vector<ExpectedEntry>& expected) {
  ASSERT_EQ(results.GetResultCount(), expected.size());
  for (unsigned i = 0; i < expected.size(); ++i) {
    const LValidateResultEntry* entry = results.GetResult(i);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->type, expected[i].type) << "entry " << i;
    EXPECT_EQ(entry->line, expected[i].line) << "entry " << i;
    EXPECT_EQ(entry->column, expected[i].column) << "entry " << i;
    EXPECT_EQ(entry->description, expected[i].description) << "entry " << i;
  }
  EXPECT_EQ(results.GetResult(static_cast<unsigned>(expected.size())), nullptr);
}

// `name` becomes the generated test name; the other fields are the run's output and exit status
// and the expected `done`, `valid`, `general` and entries.
struct OutputCase {
  const char* name;
  std::string output;
  int exit_status;
  bool done;
  bool valid;
  std::u16string general;
  std::vector<ExpectedEntry> entries;
};

class SaxonOutput : public testing::TestWithParam<OutputCase> {};

// Only the output and exit status vary; each case is read into a fresh results object.
TEST_P(SaxonOutput, IsReadIntoEntries) {
  const OutputCase& test = GetParam();
  LSaxonValidateResults results;
  results.ReadOutput({true, test.output, test.exit_status});
  EXPECT_EQ(results.done, test.done);
  EXPECT_EQ(results.valid, test.valid);
  EXPECT_EQ(results.general, test.general);
  ExpectEntries(results, test.entries);
}

// Two forms of a launcher's report that the validator's classes are missing; either becomes an
// error entry with the raw text plus the "not installed" entry, with `general` left empty.
const std::string kNoClass = "Exception in thread \"main\" java.lang.NoClassDefFoundError: "
                             "net/sf/saxon/Configuration\n";
const std::string kNoMainClass =
    "Error: Could not find or load main class com.saxonica.Validate\n"
    "Caused by: java.lang.ClassNotFoundException: com.saxonica.Validate\n";

// A description starts after the first '\r' or '\n' that follows its marker and runs up to the
// next marker, so "first\n" keeps its newline. The last one stops before the final character,
// which drops a trailing '\n'. Without any line break, the description starts at the marker
// itself. The 45-byte length keeps the '\0' and "tail" in the string, so the case shows that
// reading stops at the NUL.
const OutputCase kOutputCases[] = {
    {"LineColumnAndDescriptionAfterCrLf",
     "Validation error on line 12 column 7 of a.xml:\r\n  bad element\r\n",
     2,
     true,
     false,
     u"",
     {{2, 12, 7, u"  bad element\r"}}},
    {"LineWithoutColumn",
     "Validation error on line 5 of a.xml:\n  bad\n",
     2,
     true,
     false,
     u"",
     {{2, 5, -1, u"  bad"}}},
    {"NeitherLineNorColumn",
     "Validation error on a.xml:\nbad\n",
     2,
     true,
     false,
     u"",
     {{2, -1, -1, u"bad"}}},
    {"TwoMarkersTwoEntries",
     "Validation error on line 1 column 2 of a:\nfirst\nValidation error on line 3 column 4 of "
     "a:\nsecond\nDone.\n",
     2,
     true,
     false,
     u"",
     {{2, 1, 2, u"first\n"}, {2, 3, 4, u"second\nDone."}}},
    {"NoLineBreakKeepsTheWholeSegment",
     "Validation error on line 2 column 3: bad!",
     2,
     true,
     false,
     u"",
     {{2, 2, 3, u"Validation error on line 2 column 3: bad"}}},
    {"ReturnAndFeedApartStartAfterTheFirst",
     "Validation error on line 1 column 1\rone\ntwo\n",
     2,
     true,
     false,
     u"",
     {{2, 1, 1, u"one\ntwo"}}},
    {"ReadUpToTheFirstNul",
     std::string("Validation error on line 1 column 1\nbad\n\0tail", 45),
     2,
     true,
     false,
     u"",
     {{2, 1, 1, u"bad"}}},
    {"NoMarkerAndSuccessIsValid", "No validation errors\n", 0, true, true, u"", {}},
    {"NoMarkerAndFailureIsNotDone",
     "Exception in thread \"main\" java.lang.OutOfMemoryError\n",
     1,
     false,
     false,
     u"Exception in thread \"main\" java.lang.OutOfMemoryError\n",
     {}},
    {"NothingPrintedIsNotDone", "", 0, false, false, u"", {}},
    {"SaxonClassMissing",
     kNoClass,
     1,
     false,
     false,
     u"",
     {{2, 0, 0, FromUtf8(kNoClass)}, {3, 0, 0, u"It seems Saxon is not installed."}}},
    {"SaxonMainClassMissing",
     kNoMainClass,
     1,
     false,
     false,
     u"",
     {{2, 0, 0, FromUtf8(kNoMainClass)}, {3, 0, 0, u"It seems Saxon is not installed."}}},
};

// Names each instantiation after its case, such as Cases/SaxonOutput.LineWithoutColumn.
INSTANTIATE_TEST_SUITE_P(Cases, SaxonOutput, testing::ValuesIn(kOutputCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The fourth field marks output that was cut. The note then fills an otherwise empty `general`; a
// failed run gets its text first, a blank line, then the note.
TEST(SaxonOutputCut, IsSaidInGeneralAfterWhatTheRunSaid) {
  const std::u16string cut =
      u"The validator's output was cut after 64 MiB; what it printed after that was not read.";
  LSaxonValidateResults with_findings;
  with_findings.ReadOutput({true, "Validation error on line 1 column 2 of a:\nbad\n", 2, true});
  EXPECT_TRUE(with_findings.done);
  EXPECT_EQ(with_findings.general, cut);
  ExpectEntries(with_findings, {{2, 1, 2, u"bad"}});

  LSaxonValidateResults failed;
  failed.ReadOutput({true, "Exception\n", 1, true});
  EXPECT_FALSE(failed.done);
  EXPECT_EQ(failed.general, u"Exception\n\n" + cut);
}

class SaxonValidatorTest : public StandInTest {
protected:
  // Prepare must succeed before Validate; the timeout is passed through the item, and every result
  // must echo the document's path.
  std::unique_ptr<LValidateResults> Validate(const std::u16string& path,
                                             std::int32_t timeout = 20000) {
    LSaxonValidator validator;
    EXPECT_TRUE(validator.Prepare());
    auto results = validator.Validate(testing_support::Item(path, timeout));
    EXPECT_EQ(results->path, path);
    return results;
  }
};

TEST_F(SaxonValidatorTest, InvalidDocumentGivesTheErrorsSaxonPrinted) {
  const std::u16string document = Document("invalid");
  const auto results = Validate(document);
  EXPECT_TRUE(results->schema_dtd_ref);
  EXPECT_TRUE(results->done);
  EXPECT_FALSE(results->valid);
  ExpectEntries(
      *results,
      {{2, 3, 7, u"  XSD: element <b> is not allowed here\n"},
       {2, 4, 12, u"  XSD: attribute \"n\" is not a number\nTwo validation errors were reported"}});
}

TEST_F(SaxonValidatorTest, ValidDocument) {
  const auto results = Validate(Document("valid"));
  EXPECT_TRUE(results->done);
  EXPECT_TRUE(results->valid);
  EXPECT_EQ(results->GetResultCount(), 0u);
}

// More than 1048576 bytes of output are kept whole, and the single marker near the end is still
// found.
TEST_F(SaxonValidatorTest, AMegabyteOfOutputIsReadWhole) {
  const auto results = Validate(Document("megabyte"));
  EXPECT_TRUE(results->done);
  ExpectEntries(*results, {{2, 9, 2, u"  XSD: the last word"}});
  EXPECT_GT(static_cast<const LSaxonValidateResults&>(*results).output.size(), 1048576u);
}

// A 500 timeout against a document that never finishes leaves the file not done with the timeout
// text and no entries.
TEST_F(SaxonValidatorTest, TimeOutEndsTheValidatorAndLeavesNoChild) {
  const std::u16string document = Document("hang");
  const auto results = Validate(document, 500);
  EXPECT_FALSE(results->done);
  EXPECT_EQ(results->general, u"A timeout occured.");
  EXPECT_EQ(results->GetResultCount(), 0u);
  ExpectNothingLeftOf(document);
}

TEST_F(SaxonValidatorTest, SaxonMissingGivesTwoEntries) {
  const auto results = Validate(Document("class-missing"));
  EXPECT_FALSE(results->done);
  ASSERT_EQ(results->GetResultCount(), 2u);
  EXPECT_EQ(results->GetResult(1)->type, kOtherType);
  EXPECT_EQ(results->GetResult(1)->description, u"It seems Saxon is not installed.");
}

// A nonzero exit with no marker puts the whole printed text into `general`.
TEST_F(SaxonValidatorTest, FailedRunWithoutErrorsIsNotDone) {
  const auto results = Validate(Document("crash"));
  EXPECT_FALSE(results->done);
  EXPECT_FALSE(results->valid);
  EXPECT_EQ(results->general, u"Exception in thread \"main\" java.lang.OutOfMemoryError: Java heap "
                              u"space\n");
}

// A document with no reference is not run, so it is neither done nor given entries.
TEST_F(SaxonValidatorTest, DocumentWithoutReferenceIsNotHandedToSaxon) {
  const auto results = Validate(Document("no-reference"));
  EXPECT_FALSE(results->schema_dtd_ref);
  EXPECT_FALSE(results->done);
  EXPECT_EQ(results->GetResultCount(), 0u);
}

TEST_F(SaxonValidatorTest, MissingJavaIsOneLineOnStandardError) {
  const std::u16string document = Document("valid");
  // An empty folder as the search path leaves java unfindable; the failure goes to standard error
  // as one line naming the command, and `general` stays empty.
  SetSearchPath((work / "empty").string());
  testing::internal::CaptureStderr();
  const auto results = Validate(document);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed,
            "Unable to execute: java com.saxonica.Validate \"" + ToUtf8(document) + "\"\n");
  EXPECT_FALSE(results->done);
  EXPECT_EQ(results->general, u"");
}

} // namespace
} // namespace zantor
