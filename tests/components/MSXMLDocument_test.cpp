/*
 * Tests LMSXMLDocument: loading files synchronously with validation and external resolution, and
 * reading the parse error's reason, source text and line. A parameterized test covers valid and
 * invalid documents, and grammars that are broken, missing, devices or on the network. It also
 * checks that nothing is printed. Other tests check that each load resets the parse error, and
 * that source lines are found in paths a URI must escape. They also check that the program's
 * depth, attribute and entity expansion limits hold, that a very long source line is cut around
 * the error, and that asynchronous loading is refused.
 */
#include "components/MSXMLDocument.h"
#include "components/OutsideComponents.h"
#include "core/DocumentLimits.h"
#include "platform/Text.h"
#include "tests/HostileDocuments.h"
#include "tests/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace zantor {
namespace {

// The fixture folder as a string path, used as the source of the file copies below.
const std::string kFixtures = ZANTOR_TEST_FIXTURES "/msxml/";

// Names a fixture in the msxml subfolder.
std::u16string Fixture(const std::string& name) {
  return testing_support::Fixture("msxml/" + name);
}

struct LLoadCase {
  const char* name;
  const char* file;
  bool success;
  const char16_t* reason_part; // a part of the parse error's reason
  const char16_t* source_text; // the parse error's source text; null: not checked
  std::int32_t line;           // the parse error's line, checked with the source text
};

// Lets gtest print a case by its name in failure messages.
std::ostream& operator<<(std::ostream& out, const LLoadCase& load) {
  return out << load.name;
}

class MSXMLDocumentLoad : public testing::TestWithParam<LLoadCase> {};

TEST_P(MSXMLDocumentLoad, ReportsTheFirstErrorWithItsSourceLineAndPrintsNothing) {
  const LLoadCase& load = GetParam();
  LMSXMLDocument document;
  // PutAsync(false) must succeed before validation on parse and external resolution are turned on.
  ASSERT_EQ(document.PutAsync(false), kComOk);
  document.PutValidateOnParse(true);
  document.PutResolveExternals(true);
  // success starts opposite to the expected value, so the test sees that Load set it.
  bool success = !load.success;
  // Both streams are captured around Load only, so anything the parser prints there fails the
  // test.
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_EQ(document.Load(Fixture(load.file), success), kComOk);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(success, load.success);

  LComRef<IXMLDOMParseError> parse_error;
  ASSERT_EQ(document.GetParseError(parse_error), kComOk);
  ASSERT_TRUE(parse_error);
  std::u16string reason, source_text;
  std::int32_t line = -1;
  parse_error->GetReason(reason);
  parse_error->GetSrcText(source_text);
  parse_error->GetLine(line);
  EXPECT_NE(reason.find(load.reason_part), std::u16string::npos);
  // A null source text skips the source text and line checks, as for the entity bomb.
  if (load.source_text != nullptr) {
    EXPECT_EQ(source_text, load.source_text);
    EXPECT_EQ(line, load.line);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, MSXMLDocumentLoad,
    testing::Values(
        LLoadCase{"ValidAgainstSchema", "xsd-valid.xml", true, u"", u"", 0},
        LLoadCase{"ValidAgainstDTD", "dtd-valid.xml", true, u"", u"", 0},
        LLoadCase{"ValidWithLocalExternalEntity", "dtd-external-entity.xml", true, u"", u"", 0},
        LLoadCase{"ValidAgainstSchemasOfTwoNamespaces", "two-namespaces-valid.xml", true, u"", u"",
                  0},
        LLoadCase{"WithoutReferenceIsLoaded", "no-reference.xml", true, u"", u"", 0},
        LLoadCase{"InvalidAgainstSchema", "xsd-invalid.xml", false, u"'many'",
                  u"  <item quantity=\"many\"/>", 5},
        LLoadCase{"InvalidAgainstDTD", "dtd-invalid.xml", false, u"from", u"  <from>Bob</from>", 5},
        LLoadCase{"InvalidAgainstSecondNamespace", "two-namespaces-invalid.xml", false, u"'twelve'",
                  u"  <zip xmlns=\"urn:zantor:address\">twelve</zip>", 5},
        LLoadCase{"UnknownIDREF", "dtd-unknown-idref.xml", false, u"\"b\"", u"  <entry ref=\"b\"/>",
                  9},
        LLoadCase{"DoctypeWithoutDeclarations", "doctype-without-declarations.xml", false,
                  u"not valid against its DTD", u"", 0},
        LLoadCase{"NotWellFormed", "not-well-formed.xml", false, u"to", u"  <to>Ann</from>", 3},
        LLoadCase{"SchemaNotWellFormed", "schema-not-well-formed.xml", false, u"mismatch",
                  u"</xs:schema>", 4},
        LLoadCase{"SchemaMissing", "schema-missing.xml", false, u"missing.xsd", u"", 0},
        // A device may never end (or be the program's own input): it is not read.
        LLoadCase{"SchemaIsEndlessDevice", "schema-is-endless-device.xml", false,
                  u"\"/dev/zero\" was not read: it is not a regular file", u"", 0},
        LLoadCase{"NetworkDTDIsNotFetched", "network-dtd.xml", false,
                  u"\"http://zantor.invalid/note.dtd\" was not read", u"", 0},
        LLoadCase{"NetworkSchemaIsNotFetched", "network-schema.xml", false,
                  u"\"HTTP://zantor.invalid/order.xsd\" was not read", u"", 0},
        LLoadCase{"EntityBombEnds", "entity-expansion-bomb.xml", false, u"entity", nullptr, 0},
        LLoadCase{"MissingFile", "missing.xml", false, u"failed to load", u"", 0}),
    [](const testing::TestParamInfo<LLoadCase>& info) { return std::string(info.param.name); });

TEST(MSXMLDocument, IsInstalledWithTheOutsideComponents) {
  RegisterOutsideComponents();
  EXPECT_TRUE(CreateMSXMLDocument());
}

TEST(MSXMLDocument, EachLoadReportsItsOwnParseError) {
  LMSXMLDocument document;
  bool success = true;
  // The same document is loaded twice: a failing load, then a valid one. Seeding reason with text
  // shows that GetReason overwrote it, and the empty result shows that the first load's error was
  // not kept.
  document.Load(Fixture("xsd-invalid.xml"), success);
  EXPECT_FALSE(success);
  document.Load(Fixture("dtd-valid.xml"), success);
  EXPECT_TRUE(success);
  LComRef<IXMLDOMParseError> parse_error;
  document.GetParseError(parse_error);
  std::u16string reason = u"not emptied";
  parse_error->GetReason(reason);
  EXPECT_EQ(reason, u"");
}

// libxml2 names files by escaped URIs; the source line still comes from the right file.
TEST(MSXMLDocument, SourceLineIsFoundInPathsThatURIsEscape) {
  namespace fs = std::filesystem;
  // The folder name holds a space and #, and the copied documents' names hold %20 and spaces, all
  // of which a URI escapes. Each load must fail and still take its source text from the right
  // file.
  const fs::path folder = fs::path(ZANTOR_BINARY_DIR) / "msxml folder #1";
  fs::remove_all(folder);
  fs::create_directories(folder / "schemas");
  for (const char* schema : {"schemas/order.xsd", "schemas/not-well-formed.xsd"}) {
    fs::copy_file(kFixtures + schema, folder / schema);
  }
  fs::copy_file(kFixtures + "xsd-invalid.xml", folder / "order%20 1.xml");
  fs::copy_file(kFixtures + "schema-not-well-formed.xml", folder / "broken schema.xml");
  const struct {
    const char* file;
    const char16_t* source_text;
  } cases[] = {{"order%20 1.xml", u"  <item quantity=\"many\"/>"},
               {"broken schema.xml", u"</xs:schema>"}};
  LMSXMLDocument document;
  for (const auto& check : cases) {
    bool success = true;
    document.Load((folder / check.file).u16string(), success);
    EXPECT_FALSE(success) << check.file;
    LComRef<IXMLDOMParseError> parse_error;
    document.GetParseError(parse_error);
    std::u16string source_text;
    parse_error->GetSrcText(source_text);
    EXPECT_EQ(source_text, check.source_text) << check.file;
  }
  fs::remove_all(folder);
}

// Loads `text` as a document; the parse error's reason and source text.
std::pair<std::u16string, std::u16string> LoadText(const std::string& text, bool& success) {
  namespace fs = std::filesystem;
  const fs::path file = fs::path(ZANTOR_BINARY_DIR) / "msxml-generated.xml";
  // Written in binary so the bytes reach the file unchanged. The file is removed only after the
  // parse error has been read.
  std::ofstream(file, std::ios::binary) << text;
  LMSXMLDocument document;
  document.Load(file.u16string(), success);
  LComRef<IXMLDOMParseError> parse_error;
  document.GetParseError(parse_error);
  std::u16string reason, source_text;
  parse_error->GetReason(reason);
  parse_error->GetSrcText(source_text);
  fs::remove(file);
  return {reason, source_text};
}

// Each limit is tried at its edge and just past it. Amplified with 40000 fails under either flag
// value, and with 900 it passes.
TEST(MSXMLDocument, KeepsTheProgramsDocumentLimits) {
  using namespace hostile;
  const struct {
    std::string text;
    const char16_t* limit; // null: within the limits
  } cases[] = {
      // libxml2 alone would stop at 256 levels.
      {Nested(kMaxElementDepth), nullptr},
      {Nested(kMaxElementDepth + 1), u"Depth limit exceeded"},
      {WithAttributes(kMaxAttributesPerElement), nullptr},
      {WithAttributes(kMaxAttributesPerElement + 1), u"Attribute limit exceeded"},
      {Amplified(900, false), nullptr},
      {Amplified(40000, false), u"Entity expansion limit exceeded"},
      {Amplified(40000, true), u"Entity expansion limit exceeded"},
  };
  for (const auto& c : cases) {
    bool success = false;
    const auto [reason, source_text] = LoadText(c.text, success);
    // success must be true just for cases with no limit, and a failed case's reason must begin
    // with its limit's text.
    EXPECT_EQ(success, c.limit == nullptr) << ToUtf8(reason);
    if (c.limit != nullptr) {
      EXPECT_TRUE(reason.starts_with(c.limit)) << ToUtf8(reason);
    }
  }
}

TEST(MSXMLDocument, CutsALongSourceLineAroundTheError) {
  // An error at the end of a line of 100,000 characters, behind a character of three bytes.
  const std::string line = "<a>" + std::string(100000, 'x') + "\u20ac</b>";
  bool success = true;
  const auto [reason, source_text] = LoadText(line, success);
  EXPECT_FALSE(success);
  // The source text must start with the cut mark and end at the error with the whole three-byte
  // character. It must stay within 1,010 UTF-16 units and hold no replacement character, so the
  // cut split no character.
  EXPECT_TRUE(source_text.starts_with(u"[...]")) << ToUtf8(source_text);
  EXPECT_TRUE(source_text.ends_with(u"\u20ac</b>")) << ToUtf8(source_text);
  EXPECT_LE(source_text.size(), 1010u);
  EXPECT_EQ(source_text.find(u'\uFFFD'), std::u16string::npos);
}

TEST(MSXMLDocument, LoadsOnlySynchronously) {
  LMSXMLDocument document;
  // Asynchronous loading is refused with a failing status.
  EXPECT_TRUE(ComFailed(document.PutAsync(true)));
}

} // namespace
} // namespace zantor
