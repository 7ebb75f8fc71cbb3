/*
 * Tests how LXercesValidatorOutput builds its log. Side-file names are formed from a log path and
 * a counter. The LogWriting fixture drives BeginUnit, WriteResult, Save and WriteFinalDocument,
 * then compares the in-memory text from DocumentText with the file at the fixture's path. A unit
 * must be started before any result is logged. Save is expected to write a copy that parses as a
 * whole log, with an empty file element closing the current unit. The final write makes the file
 * equal the in-memory text. Other tests cover the error limit, empty descriptions,
 * well-formedness-only results and characters that XML cannot carry.
 */
#include "batch/ValidationBatchUnit.h"
#include "batch/XercesValidatorOutput.h"
#include "platform/Text.h"
#include "tests/XercesTestEnvironment.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <xercesc/dom/DOMNodeList.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/XMLString.hpp>

namespace zantor {
namespace {

using namespace xercesc;

// The cases trace the rule. In /my.logs/run.log.xml the last dot of the file name is the one
// before xml, so _files3 goes there. The dot in the folder of /my.logs/runlog is ignored, and the
// suffix is appended at the end. A name that only starts with a dot, as .hidden, gets the suffix
// at its end: .hidden_files1.
TEST(SideFilePath, InsertsBeforeTheLastDotOfTheFileNameOnly) {
  struct Case {
    const char16_t* log_path;
    int counter;
    const char16_t* expected;
  } cases[] = {
      {u"/logs/run.xml", 1, u"/logs/run_files1.xml"},
      {u"/logs/runlog", 2, u"/logs/runlog_files2"},
      {u"/my.logs/runlog", 1, u"/my.logs/runlog_files1"},
      {u"/my.logs/run.log.xml", 3, u"/my.logs/run.log_files3.xml"},
      {u"run.xml", 1, u"run_files1.xml"},
      {u".hidden", 1, u".hidden_files1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LXercesValidatorOutput::SideFilePath(c.log_path, c.counter), c.expected);
  }
}

class LogWriting : public ::testing::Test {
protected:
  // The log file is named after the running test, so no two tests share a file. omit_time keeps
  // per-file times out of the text, though a unit still writes its own time attribute.
  void SetUp() override {
    path = std::filesystem::temp_directory_path() /
           (std::string("zantor-log-") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".xml");
    output = std::make_unique<LXercesValidatorOutput>(FromUtf8(path.string()));
    output->omit_time = true;
  }
  void TearDown() override { std::filesystem::remove(path); }

  // Serialized is the log as kept in memory. Copy is what was last written to the file at path,
  // read whole through the stream buffer.
  std::string Serialized() { return output->DocumentText(); }
  std::string Copy() {
    std::stringstream copy;
    copy << std::ifstream(path).rdbuf();
    return copy.str();
  }

  static std::unique_ptr<LValidateResults> ResultsWithEntries(int count) {
    auto results = std::make_unique<LValidateResults>();
    results->path = u"a.xml";
    results->done = true;
    for (int i = 0; i < count; ++i) {
      results->entries.push_back(
          {i + 1, -1, i == 0 ? 3 : 2, i == 1 ? u"" : u"message & <text>", u""});
    }
    return results;
  }

  // The search resumes one character after each match rather than after its whole length, so
  // overlapping occurrences are counted too.
  static int Count(const std::string& text, const std::string& what) {
    int count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
      ++count;
    }
    return count;
  }

  std::filesystem::path path;
  std::unique_ptr<LXercesValidatorOutput> output;
  LValidationBatchUnit unit;
};

// With no BeginUnit before it, WriteResult reports false.
TEST_F(LogWriting, AResultBeforeAnyUnitIsNotLogged) {
  EXPECT_FALSE(output->WriteResult(*ResultsWithEntries(1)));
}

// Each case starts its own unit with a limit and offers five entries: -1 keeps all five, 0 keeps
// none, and 2 keeps two.
TEST_F(LogWriting, TheErrorLimitCapsTheResultElements) {
  const std::pair<int, int> cases[] = {{-1, 5}, {0, 0}, {2, 2}};
  for (auto [limit, expected] : cases) {
    output->SetErrorLimit(limit);
    output->BeginUnit(unit);
    output->WriteResult(*ResultsWithEntries(5));
  }
  std::string log = Serialized();
  // The log is cut into units in the order the cases ran. Result elements are counted with and
  // without attributes. Each unit must still hold exactly one results element, even when the limit
  // leaves it with no result children.
  for (auto [limit, expected] : cases) {
    const auto unit_start = log.find("<batch_unit");
    // For the last unit next_unit is npos, so substr takes the rest of the log and the erase below
    // clears everything.
    const auto next_unit = log.find("<batch_unit", unit_start + 1);
    const std::string unit_log = log.substr(unit_start, next_unit - unit_start);
    EXPECT_EQ(Count(unit_log, "<result ") + Count(unit_log, "<result>"), expected) << limit;
    EXPECT_EQ(Count(unit_log, "<results"), 1) << "limit " << limit;
    // Erasing up to the next unit leaves the next case's unit first in the log.
    log.erase(0, next_unit == std::string::npos ? log.size() : next_unit);
  }
}

TEST_F(LogWriting, EntriesKeepTheirPositionTypeAndText) {
  // With three entries the position element carries line and column. The second entry's empty
  // description becomes an empty element, and the other two descriptions go into CDATA sections
  // unescaped.
  output->BeginUnit(unit);
  output->WriteResult(*ResultsWithEntries(3));
  const std::string log = Serialized();
  EXPECT_NE(log.find("<position col=\"-1\" line=\"1\"/>"), std::string::npos);
  EXPECT_EQ(Count(log, "<result>"), 1);       // type 3 has no type attribute
  EXPECT_EQ(Count(log, "<description/>"), 1); // an empty description stays empty
  EXPECT_EQ(Count(log, "<![CDATA[message & <text>]]>"), 2);
  EXPECT_EQ(Count(log, "time="), 1); // the unit's own, also with omit_time
}

TEST_F(LogWriting, AFileWithoutEntriesHasNoResultsElement) {
  // A result with no entries writes no results element, and omit_results drops it for a result
  // with entries too. Both files still write an empty general element.
  output->BeginUnit(unit);
  output->WriteResult(*ResultsWithEntries(0));
  output->omit_results = true;
  output->WriteResult(*ResultsWithEntries(2));
  const std::string log = Serialized();
  EXPECT_EQ(Count(log, "<results"), 0);
  EXPECT_EQ(Count(log, "<general></general>"), 2);
}

TEST_F(LogWriting, AWellFormednessCheckWritesOnlyItsFlag) {
  // A result marked well_formed_only writes its well_formed flag and none of the grammar
  // attributes.
  output->BeginUnit(unit);
  auto results = ResultsWithEntries(0);
  results->well_formed_only = true;
  results->well_formed = true;
  output->WriteResult(*results);
  const std::string log = Serialized();
  EXPECT_NE(log.find("well_formed=\"true\""), std::string::npos);
  EXPECT_EQ(log.find("schema_dtd_ref"), std::string::npos);
  EXPECT_EQ(log.find("is_schema"), std::string::npos);
}

// A copy reads as the final log would at that moment, its current unit ending in an empty file
// element.
TEST_F(LogWriting, APeriodicCopyIsTheLogSoFarWithAnEmptyFileElement) {
  output->BeginUnit(unit);
  output->WriteResult(*ResultsWithEntries(0));
  // Save writes the copy. The expected copy is the in-memory text with an empty file element
  // inserted before the last batch_unit end tag, at its indentation. The copy must start with the
  // XML declaration, and the in-memory text itself never gets the extra element.
  output->Save();
  std::string expected = Serialized();
  const std::string unit_end = "\n  </batch_unit>";
  expected.insert(expected.rfind(unit_end), "\n    <file/>");
  EXPECT_EQ(Copy(), expected);
  EXPECT_EQ(Copy().rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>", 0), 0u);
  EXPECT_EQ(Count(Serialized(), "<file/>"), 0);
}

TEST_F(LogWriting, APeriodicCopyHoldsEveryUnitAndFileSoFar) {
  output->BeginUnit(unit);
  output->WriteResult(*ResultsWithEntries(2));
  output->Save();
  output->WriteResult(*ResultsWithEntries(1));
  output->BeginUnit(unit);
  output->WriteResult(*ResultsWithEntries(0));
  output->Save();

  // Parsing the copy with Xerces shows that it is a complete document even while units stay open.
  XercesDOMParser parser;
  parser.parse(path.string().c_str());
  ASSERT_EQ(parser.getErrorCount(), 0u);
  const DOMDocument* copy = parser.getDocument();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(XMLString::equals(copy->getDocumentElement()->getNodeName(), u"log"));
  EXPECT_EQ(copy->getElementsByTagName(u"batch_unit")->getLength(), 2u);
  // Three logged files and the empty one that ends the current unit.
  const DOMNodeList* files = copy->getElementsByTagName(u"file");
  ASSERT_EQ(files->getLength(), 4u);
  // The fourth file element is the empty one closing the current unit, so it carries no
  // attributes.
  EXPECT_FALSE(static_cast<const DOMElement*>(files->item(3))->hasAttributes());
  // Two result elements come from the first file and one from the second; the third file has no
  // entries.
  EXPECT_EQ(copy->getElementsByTagName(u"result")->getLength(), 3u);
}

TEST_F(LogWriting, TheFinalLogIsTheTextOfTheLog) {
  output->BeginUnit(unit);
  output->WriteResult(*ResultsWithEntries(1));
  output->Save();
  // After WriteFinalDocument the file equals the in-memory text, so the copy's extra empty file
  // element is gone.
  ASSERT_TRUE(output->WriteFinalDocument());
  EXPECT_EQ(Copy(), Serialized());
}

TEST_F(LogWriting, CharactersThatXMLCannotCarryDoNotCostTheLog) {
  output->BeginUnit(unit);
  auto results = ResultsWithEntries(1);
  // A control character goes in the path and in the general text, a lone high surrogate in the
  // description, and a noncharacter in the xpath. The first three are expected as the replacement
  // character's UTF-8 bytes, while the log is still written. The xpath is written but not checked.
  results->path = u"docs/ctl\u0001name.xml";
  results->general = u"bell\u0007";
  results->entries[0].description = u"half \xD800 a pair";
  results->entries[0].xpath = u"/a[\uFFFF]";
  output->WriteResult(*results);
  const std::string bytes = Serialized();
  EXPECT_NE(bytes.find("docs/ctl\xEF\xBF\xBDname.xml"), std::string::npos);
  EXPECT_NE(bytes.find("bell\xEF\xBF\xBD"), std::string::npos);
  EXPECT_NE(bytes.find("half \xEF\xBF\xBD a pair"), std::string::npos);
}

TEST_F(LogWriting, ADescriptionQuotingTheEndOfACDATASectionReadsBackWhole) {
  output->BeginUnit(unit);
  auto results = ResultsWithEntries(1);
  // A description holding ]]> cannot sit in one CDATA section as it is. The text is parsed back
  // from memory, and the description's text content must equal the original, whatever split the
  // writer used.
  results->entries[0].description = u"value 'a]]>b]]>' does not match";
  output->WriteResult(*results);
  const std::string bytes = Serialized();
  XercesDOMParser parser;
  const MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(),
                                 "log");
  parser.parse(source);
  ASSERT_EQ(parser.getErrorCount(), 0u);
  const DOMNode* description = parser.getDocument()->getElementsByTagName(u"description")->item(0);
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(std::u16string(description->getTextContent()), u"value 'a]]>b]]>' does not match");
}

} // namespace
} // namespace zantor
