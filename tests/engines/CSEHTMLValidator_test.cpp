/*
 * Tests LCSEHTMLValidator over two libraries. One is the HTML checker library, whose tidy reports
 * must arrive as entries with types, lines and columns. The other is a scripted library that logs
 * every call and counts live handles. Validators share an LCSEHTMLLibrary through shared_ptr, and
 * Prepare must succeed before a check returns a results object. Entries are copied into comparable
 * Entry values so that whole lists compare in one assertion. Handle counts show that results keep
 * their own library handle until they are destroyed.
 */
#include "CSEHTMLTestLibrary.h"
#include "engines/CSEHTMLValidator.h"
#include "platform/Text.h"

#include <gtest/gtest.h>
#include <vector>

namespace zantor {
namespace {

// Value copy of one result entry; the defaulted == lets vectors of entries compare in EXPECT_EQ.
struct Entry {
  std::int32_t type;
  std::int32_t line;
  std::int32_t column;
  std::u16string description;
  bool operator==(const Entry&) const = default;
};

// gtest uses this to print a mismatching entry as "type line:column text".
void PrintTo(const Entry& entry, std::ostream* out) {
  *out << entry.type << " " << entry.line << ":" << entry.column << " "
       << ToUtf8(entry.description);
}

// Copies the entries in the order that ForEachResult visits them.
std::vector<Entry> EntriesOf(const LValidateResults& results) {
  std::vector<Entry> entries;
  ForEachResult(results, [&](const LValidateResultEntry& entry) {
    entries.push_back({entry.type, entry.line, entry.column, entry.description});
  });
  return entries;
}

std::unique_ptr<LValidateResults> Check(LCSEHTMLValidator& validator, std::u16string path) {
  LValidationItem item;
  item.path = std::move(path);
  return validator.Validate(item);
}

// The HTML checker library: tidy's errors, warnings and other reports with lines and columns.
TEST(CSEHTMLValidator, HtmlCheckLibraryReportsTidysErrorsAndWarnings) {
  const auto bound = std::make_shared<const LCSEHTMLLibrary>(kHtmlCheckLibrary);
  // Reads the library's live handle count through an export that the binding table does not hold.
  auto handle_count = Export<std::int32_t (*)(std::int32_t)>(*bound, "CSEGetNumberOfHandles");
  {
    LCSEHTMLValidator validator(bound);
    ASSERT_TRUE(validator.Prepare());
    const std::u16string path = u"" ZANTOR_TEST_FIXTURES "/html-with-errors-and-warnings.html";
    auto results = Check(validator, path);
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->path, path);
    // This check reports done and valid as false even though it produced entries.
    EXPECT_FALSE(results->done);
    EXPECT_FALSE(results->valid);
    // Type 2 is an error, 1 a warning and 3 another report, as the scripted-library test maps
    // them; the last report carries no position.
    const std::vector<Entry> expected = {
        {2, 7, 24, u"<blinking> is not recognized!"},
        {1, 7, 24, u"discarding unexpected <blinking>"},
        {1, 7, 38, u"discarding unexpected </blinking>"},
        {1, 9, 32, u"discarding unexpected </span>"},
        {1, 8, 1, u"<img> lacks \"alt\" attribute"},
        {3, 0, 0, u"Document content looks like HTML5"},
    };
    EXPECT_EQ(EntriesOf(*results), expected);
    // The job is gone; the configuration and this file's results remain.
    EXPECT_EQ(handle_count(0), 2);
    results.reset();
    EXPECT_EQ(handle_count(0), 1);

    // A missing file still gives a results object, with one entry of type 2 at 0:0 naming the
    // path.
    auto missing = Check(validator, u"/no/such/folder/page.html");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(EntriesOf(*missing),
              std::vector<Entry>({{2, 0, 0, u"\"/no/such/folder/page.html\" is not a file!"}}));
  }
  // Destroying the validator frees the configuration handle as well.
  EXPECT_EQ(handle_count(0), 0);
}

class CSEHTMLValidatorWithFake : public testing::Test {
protected:
  // Stops the test if the library did not load. FakeReset then clears the call log and the live
  // handles, so each test starts empty.
  void SetUp() override {
    ASSERT_NE(bound->GetModule(), nullptr);
    Export<void (*)()>(*bound, "FakeReset")();
  }
  std::string CallLog() const { return Export<const char* (*)()>(*bound, "FakeCallLog")(); }
  std::int32_t LiveHandles() const {
    return Export<std::int32_t (*)()>(*bound, "FakeLiveHandleCount")();
  }

  const std::shared_ptr<const LCSEHTMLLibrary> bound =
      std::make_shared<const LCSEHTMLLibrary>(kFakeLibrary);
};

// Expected order: configuration handle 1, job handle 2 with its settings and file name, a run
// giving results handle 3, the message count, then four reads per message, then frees of the job,
// results and configuration.
TEST_F(CSEHTMLValidatorWithFake, CallsTheLibraryInItsOrderAndFreesEveryHandle) {
  {
    LCSEHTMLValidator validator(bound);
    EXPECT_TRUE(validator.Prepare());
    auto results = Check(validator, u"/pages/every-type.html");
    ASSERT_NE(results, nullptr);
    // Job handle 2 is already freed here; configuration 1 and results 3 remain. Results are
    // destroyed before the validator, which is why 3 is freed before 1.
    EXPECT_EQ(LiveHandles(), 2);
  }
  std::string expected = "CSEGetNewHandle(9)=1\n"
                         "CSEHTMLConfiguration(0,1,1)\n"
                         "CSEGetNewHandle(2)=2\n"
                         "CSESetInteger(2,5001,6)\n"
                         "CSESetInteger(2,5003,0)\n"
                         "CSESetFlag(2,2000,8,0)\n"
                         "CSESetInteger(2,5000,1)\n"
                         "CSESetStringW(2,8000,text)\n"
                         "CSERunJob(0,1,2,0)=3\n"
                         "CSEGetIntegerEZ(3,6003)\n";
  // For message i the log expects the text read and then values 15000, 15001 and 15002, e.g. i = 2
  // gives "CSEGetString2W(3,12001,2)".
  for (int i = 1; i <= 4; ++i) {
    const std::string index = std::to_string(i);
    expected += "CSEGetString2W(3,12001," + index + ")\n" + "CSEGetInteger2EZ(3,15000," + index +
                ")\n" + "CSEGetInteger2EZ(3,15001," + index + ")\n" + "CSEGetInteger2EZ(3,15002," +
                index + ")\n";
  }
  expected += "CSEFreeHandle(2,0)\n"
              "CSEFreeHandle(3,0)\n"
              "CSEFreeHandle(1,0)\n";
  EXPECT_EQ(CallLog(), expected);
  EXPECT_EQ(LiveHandles(), 0);
}

struct FakeCase {
  const char* name;
  std::u16string file;
  std::vector<Entry> entries;
};

TEST_F(CSEHTMLValidatorWithFake, MessagesBecomeEntries) {
  const FakeCase cases[] = {
      {"types 1, 2, 4 and others map to error, warning, 3 and undefined",
       u"every-type.html",
       {{2, 10, 1, u"first"}, {1, 20, 2, u"second"}, {3, 30, 3, u"third"}, {0, 40, 4, u"fourth"}}},
      {"a count of 0 gives no entry", u"no-message.html", {}},
      {"a negative count gives no entry", u"negative-count.html", {}},
      {"a message without a text gives an entry without one",
       u"text-missing.html",
       {{2, 10, 1, u""}}},
  };
  LCSEHTMLValidator validator(bound);
  // The result of Prepare is not checked here; SetUp has already required the library to load.
  validator.Prepare();
  for (const auto& c : cases) {
    auto results = Check(validator, c.file);
    ASSERT_NE(results, nullptr) << c.name;
    EXPECT_EQ(EntriesOf(*results), c.entries) << c.name;
  }
}

// Entries are owned by the results: the same index gives the same pointer, and index 4, one past
// the count, gives nullptr.
TEST_F(CSEHTMLValidatorWithFake, EntriesBelongToTheResults) {
  LCSEHTMLValidator validator(bound);
  validator.Prepare();
  auto results = Check(validator, u"every-type.html");
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->GetResultCount(), 4u);
  EXPECT_EQ(results->GetResult(0), results->GetResult(0));
  EXPECT_EQ(results->GetResult(4), nullptr);
}

// Without the library, or without an export that the check calls, the engine makes no call and
// a file gets no results object.
TEST(CSEHTMLValidator, UnusableLibraryGivesNoResults) {
  // Two builds each lacking one export, a path with no library, and a file that is not a library.
  const std::u16string libraries[] = {
      u"libzantor-fake-csehtml-without-new-handle.so",
      u"libzantor-fake-csehtml-without-get-string.so",
      u"/no/such/folder/libcsehtml.so",
      u"" ZANTOR_TEST_FIXTURES "/html-with-errors-and-warnings.html",
  };
  for (const auto& library : libraries) {
    const auto bound = std::make_shared<const LCSEHTMLLibrary>(library);
    LCSEHTMLValidator validator(bound);
    EXPECT_FALSE(validator.Prepare()) << ToUtf8(library);
    EXPECT_EQ(Check(validator, u"every-type.html"), nullptr) << ToUtf8(library);
    // Only a loaded library has a call log; an empty log shows that the engine made no call.
    if (bound->GetModule() != nullptr) {
      EXPECT_EQ(std::string(Export<const char* (*)()>(*bound, "FakeCallLog")()), "");
    }
  }
}

} // namespace
} // namespace zantor
