#include "engines/XSVValidator.h"
#include "platform/Text.h"
#include "tests/engines/StandIns.h"

#include <gtest/gtest.h>

namespace zantor {
namespace {

using testing_support::Item;
using testing_support::kFixtures;
using testing_support::StandInTest;

class XSVValidatorTest : public StandInTest {
protected:
  void SetUp() override {
    // The base SetUp runs first because it removes and recreates the work folder that the two
    // folders below live in.
    StandInTest::SetUp();
    logs = work / "logs";
    xsv_folder = work / "XSV folder";
    std::filesystem::create_directories(logs);
    std::filesystem::create_directories(xsv_folder);
    // No overwrite option is needed, since the work folder was just emptied.
    std::filesystem::copy_file(kFixtures / "stand-ins" / "xsv", xsv_folder / "xsv");
  }

  // The log folder is given without its trailing "/", as the registry may hold it.
  std::unique_ptr<LValidateResults> Validate(const std::u16string& path,
                                             std::int32_t timeout = 20000) {
    LXSVValidator validator(logs.u16string(), xsv_folder.u16string());
    // Prepare is expected to succeed for every validation made through this helper.
    EXPECT_TRUE(validator.Prepare());
    auto results = validator.Validate(Item(path, timeout));
    // The results carry the item's path unchanged.
    EXPECT_EQ(results->path, path);
    return results;
  }

  std::filesystem::path logs;
  std::filesystem::path xsv_folder;
};

TEST_F(XSVValidatorTest, InvalidDocumentGivesTheErrorsOfTheLog) {
  const auto results = Validate(Document("invalid"));
  EXPECT_TRUE(results->done);
  EXPECT_FALSE(results->valid);
  ASSERT_EQ(results->GetResultCount(), 2u);
  const LValidateResultEntry* first = results->GetResult(0);
  // Asking twice for the same index gives the same entry object.
  EXPECT_EQ(first, results->GetResult(0));
  EXPECT_EQ(first->type, kErrorType);
  EXPECT_EQ(first->line, 3);
  EXPECT_EQ(first->column, 7);
  EXPECT_EQ(first->description, u"element b is not allowed here");
  EXPECT_EQ(results->GetResult(1)->description, u"attribute n is not a number");
  // An index past the count gives a null pointer, not an error.
  EXPECT_EQ(results->GetResult(2), nullptr);
  // The log takes the document's name without ".xml" plus "_xsvlog.xml": "invalid.xml" gives
  // "invalid_xsvlog.xml".
  EXPECT_TRUE(std::filesystem::exists(logs / "invalid_xsvlog.xml"));
}

struct VerdictCase {
  const char* behaviour;
  bool done;
  bool valid;
  unsigned entries;
};

TEST_F(XSVValidatorTest, VerdictFollowsTheLog) {
  const VerdictCase cases[] = {
      {"valid", true, true, 0},
      {"megabyte", true, true, 0}, // the printed megabyte does not stall XSV
      {"schema-error", false, false, 0},
      {"broken-log", true, false, 1}, // what was read before the log broke stands
      {"crash", false, false, 0},     // no log written
  };
  for (const auto& test : cases) {
    const auto results = Validate(Document(test.behaviour));
    EXPECT_EQ(results->done, test.done) << test.behaviour;
    EXPECT_EQ(results->valid, test.valid) << test.behaviour;
    EXPECT_EQ(results->GetResultCount(), test.entries) << test.behaviour;
    // None of these outcomes, a crash included, puts a message in general.
    EXPECT_EQ(results->general, u"") << test.behaviour;
  }
}

TEST_F(XSVValidatorTest, StaleLogOfAnEarlierRunIsNotRead) {
  const std::u16string document = Document("valid");
  ASSERT_TRUE(Validate(document)->valid);
  // The same path now holds the crash behaviour, so the second run writes no log.
  std::filesystem::copy_file(kFixtures / "documents" / "crash.xml", std::filesystem::path(document),
                             std::filesystem::copy_options::overwrite_existing);
  const auto results = Validate(document);
  EXPECT_FALSE(results->done);
  EXPECT_FALSE(results->valid);
  // The first run's log is gone after the second run, so results cannot come from it.
  EXPECT_FALSE(std::filesystem::exists(logs / "valid_xsvlog.xml"));
}

TEST_F(XSVValidatorTest, UnusualCharactersOfThePathReachXSV) {
  // Only the last extension is dropped: "100% #1? déjà.vu.xml" gives the log "100% #1?
  // déjà.vu_xsvlog.xml".
  const std::u16string document = Document("invalid", u"100% #1? d\u00e9j\u00e0.vu.xml");
  const auto results = Validate(document);
  EXPECT_EQ(results->GetResultCount(), 2u);
  EXPECT_TRUE(std::filesystem::exists(logs / "100% #1? d\u00e9j\u00e0.vu_xsvlog.xml"));
}

TEST_F(XSVValidatorTest, TimeOutEndsXSVAndLeavesNoChild) {
  const std::u16string document = Document("hang");
  const auto results = Validate(document, 500);
  EXPECT_FALSE(results->done);
  EXPECT_EQ(results->general, u"A timeout occured.");
  ExpectNothingLeftOf(document);
}

TEST_F(XSVValidatorTest, DocumentWithoutReferenceIsNotHandedToXSV) {
  const auto results = Validate(Document("no-reference"));
  EXPECT_FALSE(results->done);
  EXPECT_FALSE(std::filesystem::exists(logs / "no-reference_xsvlog.xml"));
}

// The command line shows in the message of a missing program: the program in the XSV folder,
// the quoted log path in the log folder (its "/" added once for all files), the file address of
// the absolute path, also for a relative one.
TEST_F(XSVValidatorTest, MissingProgramShowsItsCommandLine) {
  // Without the program, running it fails; this validator is never prepared.
  std::filesystem::remove(xsv_folder / "xsv");
  LXSVValidator validator(logs.u16string(), xsv_folder.u16string());
  // A path relative to the current folder, with no extension; its log becomes "noext_xsvlog.xml".
  const std::u16string relative =
      std::filesystem::relative(Document("invalid", u"noext")).u16string();
  ASSERT_FALSE(relative.starts_with(u'/'));
  const std::u16string documents[] = {Document("valid", u"a b.xml"), relative};
  // The failed command line is printed to standard error, which is captured here.
  testing::internal::CaptureStderr();
  for (const auto& document : documents) {
    const auto results = validator.Validate(Item(document, 20000));
    EXPECT_FALSE(results->done);
    // A program that cannot run leaves general empty; the message goes only to standard error.
    EXPECT_EQ(results->general, u"");
  }
  const std::string folder = (work / "checked files").string();
  // In the file address the space becomes %20: "checked files" becomes "checked%20files".
  const std::string encoded_folder = work.string() + "/checked%20files";
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Unable to execute: \"" + xsv_folder.string() + "/xsv\" -o \"" + logs.string() +
                "/a b_xsvlog.xml\" file://" + encoded_folder + "/a%20b.xml\n" +
                "Unable to execute: \"" + xsv_folder.string() + "/xsv\" -o \"" + logs.string() +
                "/noext_xsvlog.xml\" file://" + encoded_folder + "/noext\n");
}

} // namespace
} // namespace zantor
