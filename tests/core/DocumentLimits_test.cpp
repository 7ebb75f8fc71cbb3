/*
 * Feeds documents built by the hostile-document helpers to each parser kind, to the pre-scan and
 * to the well-formedness check, and checks that the depth, attribute and entity-expansion limits
 * stop each of them with the right message. For each parameter, SetUp writes the document and a
 * small good document into a new temporary folder. The parser test parses both, in that order,
 * with one parser and one handler, so that going over a limit must not spoil the next parse. Two
 * plain tests check the expansion-budget arithmetic of LDocumentLimits, and an expansion through
 * an external DTD that only the validating engine reads.
 */
#include "core/GuardedParser.h"
#include "core/SAXParser.h"
#include "core/XMLInfo.h"
#include "core/XercesValidator.h"
#include "core/ZantorErrorHandlers.h"
#include "tests/HostileDocuments.h"
#include "tests/XercesTestEnvironment.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>

namespace zantor {
namespace {

namespace fs = std::filesystem;

using hostile::Amplified;
using hostile::Nested;
using hostile::Repeat;
using hostile::WithAttributes;

struct HostileCase {
  const char* name;
  std::string (*document)();
  const char16_t* limit; // the start of the message; null for a document within the limits
};

// Depth and attribute counts are tested at their edge: the largest allowed value passes and one
// more fails. The expansion cases use 900 references within the budget and 40000 over it, and the
// last two cases differ only in the second argument of Amplified.
const HostileCase kCases[] = {
    {"DeepestAllowed", [] { return Nested(kMaxElementDepth); }, nullptr},
    {"OneLevelTooDeep", [] { return Nested(kMaxElementDepth + 1); }, u"Depth limit exceeded"},
    {"MostAttributesAllowed", [] { return WithAttributes(kMaxAttributesPerElement); }, nullptr},
    {"OneAttributeTooMany", [] { return WithAttributes(kMaxAttributesPerElement + 1); },
     u"Attribute limit exceeded"},
    {"TextWithinExpansionBudget", [] { return Amplified(900, false); }, nullptr},
    {"TextOverExpansionBudget", [] { return Amplified(40000, false); },
     u"Entity expansion limit exceeded"},
    {"AttributeOverExpansionBudget", [] { return Amplified(40000, true); },
     u"Entity expansion limit exceeded"},
};

// Lets gtest print a case by its name, not its raw bytes, in failure output.
void PrintTo(const HostileCase& c, std::ostream* out) {
  *out << c.name;
}

class DocumentLimitsTest : public ::testing::TestWithParam<HostileCase> {
protected:
  void SetUp() override {
    // A random suffix keeps concurrent runs from writing into each other's folder.
    folder =
        fs::temp_directory_path() / ("zantor-limits-" + std::to_string(std::random_device()()));
    fs::create_directories(folder);
    std::ofstream(folder / "document.xml") << GetParam().document();
    std::ofstream(folder / "good.xml") << "<a><b/></a>";
  }
  void TearDown() override { fs::remove_all(folder); }

  std::u16string Path(const char* name) const { return FromUtf8((folder / name).string()); }

  // Parses the document and then a good one with the same parser: the limit is one fatal error
  // with its message, and the parser serves the next document as usual.
  template <class Parser> void ExpectLimitThenGoodParse() {
    Parser parser;
    std::vector<LValidateResultEntry> messages;
    SAXZantorErrorHandler handler(messages);
    parser.setErrorHandler(&handler);
    parser.parse(Path("document.xml").c_str());
    if (GetParam().limit == nullptr) {
      // The streamed front() is evaluated only when the expectation fails, that is, when there is
      // at least one message to read.
      EXPECT_TRUE(messages.empty()) << ToUtf8(messages.front().description);
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages.front().type, kErrorType);
      EXPECT_TRUE(messages.front().description.starts_with(GetParam().limit))
          << ToUtf8(messages.front().description);
      // The limit's message carries the line where the parse stopped, so the line is at least 1.
      EXPECT_GT(messages.front().line, 0);
    }
    // Clear must empty the shared message list, so the good parse is judged only by its own
    // messages.
    handler.Clear();
    parser.parse(Path("good.xml").c_str());
    EXPECT_TRUE(messages.empty());
  }

  fs::path folder;
};

// Each call builds a fresh parser of that type: the two guarded parsers and then the plain SAX
// parser.
TEST_P(DocumentLimitsTest, EndTheParseWithTheLimitsMessageInEveryKindOfParser) {
  ExpectLimitThenGoodParse<LGuardedSAXParser>();
  ExpectLimitThenGoodParse<LGuardedDOMParser>();
  ExpectLimitThenGoodParse<LSAXParser>();
}

TEST_P(DocumentLimitsTest, AreKeptByThePreScan) {
  LXMLInfo info;
  // ScanDocument must return true for exactly the documents that are within the limits.
  EXPECT_EQ(ScanDocument(Path("document.xml"), info), GetParam().limit == nullptr);
  if (GetParam().limit != nullptr) {
    // The reason names the limit, and does not call the document malformed.
    EXPECT_TRUE(info.scan_failure.starts_with(u"not checked: line ")) << ToUtf8(info.scan_failure);
    EXPECT_NE(info.scan_failure.find(GetParam().limit), std::u16string::npos);
  }
}

TEST_P(DocumentLimitsTest, AreKeptByTheWellFormednessCheck) {
  LXercesValidator engine;
  ASSERT_TRUE(engine.Prepare());
  LValidationItem item;
  item.path = Path("document.xml");
  const auto results = engine.CheckWellFormed(item);
  // The check finishes either way: going over a limit makes the document not well-formed rather
  // than leaving it unchecked.
  EXPECT_TRUE(results->done);
  EXPECT_EQ(results->well_formed, GetParam().limit == nullptr);
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentLimitsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

TEST(DocumentLimits, TheExpansionBudgetGrowsWithTheDocumentAboveItsFloor) {
  LDocumentLimits limits;
  // After Start(1000) the budget is just the floor; after Start(kExpansionFloor) it is
  // kExpansionFloor × kExpansionFactor.
  limits.Start(1000);
  EXPECT_EQ(limits.ExpansionBudget(), kExpansionFloor);
  limits.Start(kExpansionFloor);
  EXPECT_EQ(limits.ExpansionBudget(), kExpansionFloor * kExpansionFactor);
  // Expand returns an empty string while the total stays within the budget: spending exactly the
  // budget passes, and one unit more returns the limit's message.
  EXPECT_TRUE(limits.Expand(kExpansionFloor * kExpansionFactor).empty());
  EXPECT_FALSE(limits.Expand(1).empty());
}

// Entities declared in an external DTD are not expanded by the pre-scan, which does not read the
// DTD: the engine itself stops at the limit, in both modes, and says which limit it was.
TEST(DocumentLimits, TheValidatingEngineStopsAnExpansionThatThePreScanCannotSee) {
  const fs::path folder =
      fs::temp_directory_path() / ("zantor-limits-dtd-" + std::to_string(std::random_device()()));
  fs::create_directories(folder);
  // One entity of 10000 characters referenced 40000 times would expand to 400 million characters.
  std::ofstream(folder / "e.dtd") << "<!ENTITY e \"" << std::string(10000, 'x')
                                  << "\"><!ELEMENT r (#PCDATA)>";
  std::ofstream(folder / "document.xml")
      << "<!DOCTYPE r SYSTEM \"e.dtd\"><r>" << Repeat("&e;", 40000) << "</r>";
  LValidationItem item;
  item.path = FromUtf8((folder / "document.xml").string());
  // A new engine for each mode, so no state from the SAX run carries into the DOM run.
  for (const bool sax_mode : {true, false}) {
    LXercesValidator engine;
    ASSERT_TRUE(engine.Prepare());
    engine.SetSAXMode(sax_mode);
    const auto results = engine.Validate(item);
    EXPECT_TRUE(results->done);
    EXPECT_FALSE(results->valid);
    ASSERT_EQ(results->GetResultCount(), 1u);
    const LValidateResultEntry* entry = results->GetResult(0);
    EXPECT_TRUE(entry->description.starts_with(u"Entity expansion limit exceeded"));
    EXPECT_EQ(entry->line, 1);
  }
  fs::remove_all(folder);
}

} // namespace
} // namespace zantor
