/*
 * Checks how an XSV log, an XML report, becomes validation results. Each parameter case parses a
 * log held in memory with a Xerces SAX2 reader whose content handler is an LXSVSAXDocumentHandler
 * filling one LValidateResults. It then compares the done and valid flags and every error entry. A
 * separate test hands ReadXSVLog a log on disk whose DTD names a named pipe. The Xerces platform
 * is created once for the suite and released after it, so it exists during every parse.
 */
#include "core/XercesPlatform.h"
#include "engines/XSVSAXDocumentHandler.h"
#include "platform/Text.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace zantor {
namespace {

using namespace xercesc;

struct Entry {
  std::int32_t line;
  std::int32_t column;
  std::u16string description;
};

// One parameter case: name becomes the test's name, log is the XML text to parse, and done, valid
// and entries are the expected results.
struct LogCase {
  const char* name;
  std::string log;
  bool done;
  bool valid;
  std::vector<Entry> entries;
};

class XSVLog : public testing::TestWithParam<LogCase> {
protected:
  // Static and per suite, so the platform outlives every reader and handler made in the tests
  // below.
  static void SetUpTestSuite() { platform = std::make_unique<LXercesPlatform>(); }
  static void TearDownTestSuite() { platform.reset(); }

private:
  static inline std::unique_ptr<LXercesPlatform> platform;
};

TEST_P(XSVLog, IsReadIntoTheResults) {
  const LogCase& test = GetParam();
  LValidateResults results;
  LXSVSAXDocumentHandler handler(results);
  const std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader());
  // With prefixes reported, the handler sees qualified names such as "x:xsv"; the prefixed case
  // below expects neither flag and no entries from such names.
  reader->setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, true);
  reader->setContentHandler(&handler);
  const MemBufInputSource log(reinterpret_cast<const XMLByte*>(test.log.data()), test.log.size(),
                              "log");
  reader->parse(log);
  EXPECT_EQ(results.done, test.done);
  EXPECT_EQ(results.valid, test.valid);
  // An assertion rather than an expectation, so the loop below never indexes past the entries that
  // were read.
  ASSERT_EQ(results.entries.size(), test.entries.size());
  for (std::size_t i = 0; i < test.entries.size(); ++i) {
    // Every entry taken from an invalid element is expected to carry the error type.
    EXPECT_EQ(results.entries[i].type, kErrorType);
    EXPECT_EQ(results.entries[i].line, test.entries[i].line) << "entry " << i;
    EXPECT_EQ(results.entries[i].column, test.entries[i].column) << "entry " << i;
    EXPECT_EQ(results.entries[i].description, test.entries[i].description) << "entry " << i;
  }
}

// The cases show that done needs schemaErrors 0 and instanceAssessed exactly "true", and valid
// needs instanceAssessed "true" and instanceErrors 0. Entries take line and char, with 0 where
// absent. For "\n\n   element b is not allowed\n\n", the expected text is just "element b is not
// allowed".
const LogCase kLogCases[] = {
    {"CleanRun",
     "<xsv schemaErrors='0' instanceAssessed='true' instanceErrors='0'/>",
     true,
     true,
     {}},
    {"InstanceErrorsAreDoneButInvalid",
     "<xsv schemaErrors='0' instanceAssessed='true' instanceErrors='2'/>",
     true,
     false,
     {}},
    {"SchemaErrorsAreNotDone",
     "<xsv schemaErrors='1' instanceAssessed='true' instanceErrors='0'/>",
     false,
     true,
     {}},
    {"NoAttributesNeitherDoneNorValid", "<xsv/>", false, false, {}},
    {"AssessedOnlyWhenExactlyTrue",
     "<xsv schemaErrors='0' instanceAssessed='True' instanceErrors='0'/>",
     false,
     false,
     {}},
    {"MissingErrorCountsCountAsMinusOne", "<xsv instanceAssessed='true'/>", false, false, {}},
    {"InvalidTextLosesLeadingLineFeedsAndSpaces",
     "<xsv><invalid line='3' char='7' code='x'>\n\n   element b is not allowed\n\n</invalid></xsv>",
     false,
     false,
     {{3, 7, u"element b is not allowed"}}},
    {"AbsentPlaceIsZero",
     "<xsv><invalid>bad</invalid><invalid line='4'>worse</invalid></xsv>",
     false,
     false,
     {{0, 0, u"bad"}, {4, 0, u"worse"}}},
    {"EmptyInvalidGivesAnEntryWithoutDescription",
     "<xsv><invalid line='1' char='2'/></xsv>",
     false,
     false,
     {{1, 2, u""}}},
    {"OnlyTheFirstPieceOfTextCounts",
     "<xsv><invalid line='1'>first<b>inner</b>after</invalid></xsv>",
     false,
     false,
     {{1, 0, u"first"}}},
    {"NamesAreComparedWithTheirPrefix",
     "<x:xsv xmlns:x='http://www.w3.org/2000/05/xsv' schemaErrors='0' instanceAssessed='true' "
     "instanceErrors='0'><x:invalid line='1'>bad</x:invalid></x:xsv>",
     false,
     false,
     {}},
};

// Each case's name becomes the test name, so names must be unique and usable as test names.
INSTANTIATE_TEST_SUITE_P(Cases, XSVLog, testing::ValuesIn(kLogCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The log is outside input: a DTD that names a pipe is refused, not waited on for ever.
TEST_F(XSVLog, ReadingRefusesADTDThatNamesAPipe) {
  namespace fs = std::filesystem;
  // A random suffix keeps separate runs from sharing the folder.
  const fs::path folder =
      fs::temp_directory_path() / ("zantor-xsv-log-" + std::to_string(std::random_device()()));
  fs::create_directories(folder);
  // A pipe with no writer: a reader that opened it would wait until a writer appeared.
  ASSERT_EQ(::mkfifo((folder / "pipe.dtd").c_str(), 0600), 0);
  std::ofstream(folder / "log.xml") << "<!DOCTYPE xsv SYSTEM 'pipe.dtd'>"
                                       "<xsv schemaErrors='0' instanceAssessed='true' "
                                       "instanceErrors='0'/>";
  LValidateResults results;
  // The log names a clean xsv element, so done staying false shows the log was refused rather than
  // read.
  ReadXSVLog(FromUtf8((folder / "log.xml").string()), results);
  EXPECT_FALSE(results.done);
  fs::remove_all(folder);
}

} // namespace
} // namespace zantor
