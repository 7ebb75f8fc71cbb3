/*
 * Drives the Schematron engine on the AltovaXML automation server, using the stylesheets built
 * into the binary directory, over fixture schemas and documents. The fixture creates the server
 * for each test and fills the settings with the three stylesheet paths. MakeEngine builds an
 * engine from a schema, Check validates one document, and the messages of the result entries are
 * compared in order with the non-empty lines of an expected file. The second test checks that a
 * schema compiled from disk still resolves its relative references, and that the engine leaves
 * alone a file of the compiled file's name that it did not write.
 */
#include "components/OutsideComponents.h"
#include "core/XercesPlatform.h"
#include "engines/SchematronXSL_AltovaXML.h"
#include "platform/Text.h"
#include "tests/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

// The Schematron engine on the real automation server with the program's own stylesheets.
namespace zantor {
namespace {

namespace fs = std::filesystem;

const fs::path kStylesheets = fs::path(ZANTOR_BINARY_DIR) / "schematron";
// Goes one level up from the fixture root, so the cases sit beside the fixtures rather than inside
// them.
const fs::path kCases = fs::path(ZANTOR_TEST_FIXTURES) / ".." / "schematron";
const fs::path kFixtures = fs::path(ZANTOR_TEST_FIXTURES) / "schematron";

std::u16string Path(const fs::path& path) {
  // lexically_normal folds away the '..' of kCases, so the engine gets a path with no parent
  // steps.
  return FromUtf8(path.lexically_normal().string());
}

using testing_support::ReadFile;

// The messages of a stylesheet case's expected output: its non-empty lines.
std::vector<std::u16string> ExpectedMessages(const fs::path& expected) {
  std::vector<std::u16string> messages;
  std::istringstream lines(ReadFile(expected));
  // Blank lines, a trailing one included, are dropped, so an expected file that ends with a
  // newline adds no empty message.
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) {
      messages.push_back(FromUtf8(line));
    }
  }
  return messages;
}

std::vector<std::u16string> Messages(const LValidateResults& results) {
  std::vector<std::u16string> messages;
  // Messages keep the order in which ForEachResult visits the entries, so the comparison with the
  // expected file depends on order.
  ForEachResult(results,
                [&](const LValidateResultEntry& entry) { messages.push_back(entry.description); });
  return messages;
}

class SchematronOnServerTest : public testing::Test {
protected:
  static void SetUpTestSuite() { RegisterOutsideComponents(); }
  SchematronOnServerTest() {
    settings.xsl_impl_path = Path(kStylesheets / "iso-schematron.xsl");
    settings.xsl_impl_path_1_5 = Path(kStylesheets / "schematron-1.5.xsl");
    settings.preprocess_xsl = Path(kStylesheets / "preprocess.xsl");
  }
  // The server is created as part of the fixture, so a failed start stops each test here rather
  // than inside the engine.
  void SetUp() override { ASSERT_TRUE(application) << "the automation server did not start"; }

  std::unique_ptr<LSchematronXSL_AltovaXML> MakeEngine(const fs::path& schema, bool from_disk) {
    return std::make_unique<LSchematronXSL_AltovaXML>(application, settings, from_disk,
                                                      Path(schema));
  }

  std::unique_ptr<LValidateResults> Check(LSchematronXSL_AltovaXML& engine,
                                          const fs::path& document) {
    LValidationItem item;
    item.path = Path(document);
    return engine.Validate(item);
  }

  LXercesPlatform platform;
  LComRef<IAltovaXMLApplication> application = CreateAltovaXMLApplication();
  LSchematronSettings settings;
};

TEST_F(SchematronOnServerTest, ReportsEveryMessageOfTheSchemaWithBothSeparatorsAndModes) {
  for (const char* name : {"iso-schema-features", "schematron-1.5-schema"}) {
    // Eight runs in all (2 schemas × 2 separators × 2 modes), each with a new engine built after
    // the separator is set, so the engine is constructed with the current value.
    for (const std::int32_t separator : {0, 1}) {
      for (const bool from_disk : {false, true}) {
        settings.error_separator = separator;
        auto engine = MakeEngine(kCases / name / "schema.sch", from_disk);
        auto results = Check(*engine, kCases / name / "document.xml");
        ASSERT_TRUE(results) << name;
        EXPECT_TRUE(results->done) << ToUtf8(results->general);
        // Each case document breaks rules of its schema, so the check must finish without being
        // valid.
        EXPECT_FALSE(results->valid) << name;
        EXPECT_EQ(Messages(*results), ExpectedMessages(kCases / name / "expected.txt")) << name;
      }
    }
  }
}

TEST_F(SchematronOnServerTest, ResolvesTheSchemasRelativeReferencesWhereverTheCompiledTextGoes) {
  // The folder is emptied first, so a compiled file left by an earlier run cannot be taken for one
  // this engine wrote.
  const fs::path folder = fs::temp_directory_path() / "zantor-schematron-on-server";
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const char* name : {"codes.sch", "codes.xml", "items.xml"}) {
    fs::copy_file(kFixtures / name, folder / name);
  }
  const std::vector<std::u16string> expected{u"/items[1]/item[2]: Unknown code z."};
  {
    auto engine = MakeEngine(folder / "codes.sch", true);
    // The same engine checks the document twice and must report the same single message both
    // times.
    for (int document = 0; document < 2; ++document) {
      auto results = Check(*engine, folder / "items.xml");
      ASSERT_TRUE(results);
      EXPECT_TRUE(results->done) << ToUtf8(results->general);
      EXPECT_EQ(Messages(*results), expected);
    }
    // While the engine lives, its compiled text sits beside the schema, under the schema's file
    // name with _xsl_ in front.
    EXPECT_TRUE(fs::exists(folder / "_xsl_codes.sch"));
  }
  // Destroying the engine at the end of the block removed the file it had written.
  EXPECT_FALSE(fs::exists(folder / "_xsl_codes.sch"));

  // A file of the compiled file's name that the engine did not write stays as it is.
  std::ofstream(folder / "_xsl_codes.sch") << "not a stylesheet";
  {
    auto engine = MakeEngine(folder / "codes.sch", true);
    auto results = Check(*engine, folder / "items.xml");
    ASSERT_TRUE(results);
    EXPECT_TRUE(results->done) << ToUtf8(results->general);
    EXPECT_EQ(Messages(*results), expected);
  }
  // The engine neither overwrote nor deleted the existing file, and it still produced the expected
  // message.
  EXPECT_EQ(ReadFile(folder / "_xsl_codes.sch"), "not a stylesheet");
  fs::remove_all(folder);
}

} // namespace
} // namespace zantor
