/*
 * Tests LSchematronXSL_AltovaXML against a fake application whose XSLT 2.0 processors all act on
 * one shared LScript. A check takes up to three runs: a pre-process stylesheet on the schema file,
 * the implementation stylesheet chosen by the schema's namespace on the pre-processed text, and
 * the compiled stylesheet on the document. The fake tells the compiled run apart because its
 * stylesheet is not a key of `outcomes`. The tests check the order and inputs of these runs, the
 * message each failing step gives, finding the schema through a processing instruction, splitting
 * output into one entry per message and compiling once per engine. In from-disk mode they also
 * check writing the compiled stylesheet beside the schema in its declared encoding and falling
 * back to text when that file cannot be written.
 */
#include "engines/SchematronXSL_AltovaXML.h"
#include "platform/Text.h"
#include "tests/TestSupport.h"
#include "tests/XercesTestEnvironment.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sstream>

namespace zantor {
namespace {

namespace fs = std::filesystem;

// ZANTOR_TEST_FIXTURES is a string literal macro, joined with "/schematron/" at compile time.
const std::u16string kFixtures = FromUtf8(ZANTOR_TEST_FIXTURES "/schematron/");
const std::u16string kIsoSchema = kFixtures + u"iso-schema.sch";
const std::u16string kDocument = kFixtures + u"document-without-pi.xml";
// What both implementation stylesheets return by default, so tests can see exactly what the final
// run was given.
const std::u16string kCompiled =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><xsl:stylesheet version=\"2.0\"/>";

// What one run of a stylesheet gives: the status, the text output and the last error message.
struct LOutcome {
  // A failure status makes the run return it without setting the result text.
  LComStatus status = kComOk;
  std::u16string output;
  // Reported by GetLastErrorMessage after the run, whether it failed or not.
  std::u16string error;
};

// One run as the processor saw it.
struct LRun {
  std::u16string stylesheet; // the file name; empty when the stylesheet was given as text
  std::u16string stylesheet_content;
  // Filled only when the stylesheet was given as text.
  std::u16string base;
  std::u16string input; // the file name, or "text:" and the text
};

// The server's behaviour, shared by the fake application and every processor it hands out: a
// stylesheet file named in `outcomes` gives that outcome, any other stylesheet is the compiled
// schema and gives `final_run`.
struct LScript {
  // Decremented by each GetXSLT2 call; with 1 the first request succeeds and the second fails.
  int processors_available = 100;
  std::map<std::u16string, LOutcome> outcomes{{u"pre.xsl", {kComOk, u"<pre/>", {}}},
                                              {u"iso.xsl", {kComOk, kCompiled, {}}},
                                              {u"1.5.xsl", {kComOk, kCompiled, {}}}};
  // Defaults to success with empty output, which the engine treats as a valid document.
  LOutcome final_run;
  std::vector<LRun> runs;

  // Matches by stylesheet file name, so RunsOf(u"") counts the runs whose stylesheet was given as
  // text.
  int RunsOf(std::u16string_view stylesheet) const {
    return static_cast<int>(std::ranges::count(runs, stylesheet, &LRun::stylesheet));
  }
};

// A text file's content.
std::u16string ReadText(const std::u16string& path) {
  // Used for a compiled stylesheet that the engine wrote to disk, decoding its bytes as UTF-8.
  return FromUtf8(testing_support::ReadFile(ToUtf8(path)));
}

// Each processor keeps its own input and stylesheet, so a later run on the same processor reuses
// whatever was set before unless it is set again.
class LFakeXSLT2 : public IAltovaXSLT2 {
public:
  explicit LFakeXSLT2(std::shared_ptr<LScript> script) : script(std::move(script)) {}

  LComStatus SetInputXMLFileName(std::u16string_view path) override {
    input = path;
    return kComOk;
  }
  LComStatus SetInputXMLFromText(std::u16string_view text) override {
    input = u"text:" + std::u16string(text);
    return kComOk;
  }
  LComStatus SetXSLFileName(std::u16string_view path) override {
    stylesheet = path;
    return kComOk;
  }
  LComStatus SetXSLFromText(std::u16string_view text, std::u16string_view base_path) override {
    stylesheet_text = text;
    base = base_path;
    return kComOk;
  }
  LComStatus Execute(std::u16string_view) override { return kComFail; }
  LComStatus ExecuteAndGetResultAsString(std::u16string& result) override {
    // No key of `outcomes` is empty, so a text stylesheet always counts as the compiled one and
    // its content is the text; a compiled file on disk is read back instead, and a known
    // stylesheet records no content.
    const auto known = script->outcomes.find(stylesheet);
    const bool compiled = known == script->outcomes.end();
    const std::u16string content = !compiled            ? std::u16string()
                                   : stylesheet.empty() ? stylesheet_text
                                                        : ReadText(stylesheet);
    script->runs.push_back({stylesheet, content, stylesheet.empty() ? base : u"", input});
    const LOutcome& outcome = compiled ? script->final_run : known->second;
    // Set before the status check, so the message is there after a failing run as well as a
    // successful one.
    last_error = outcome.error;
    if (ComFailed(outcome.status)) {
      return outcome.status;
    }
    result = outcome.output;
    return kComOk;
  }
  LComStatus GetLastErrorMessage(std::u16string& message) override {
    message = last_error;
    return kComOk;
  }

private:
  std::shared_ptr<LScript> script;
  std::u16string input, stylesheet, stylesheet_text, base, last_error;
};

class LFakeApplication : public IAltovaXMLApplication {
public:
  explicit LFakeApplication(std::shared_ptr<LScript> script) : script(std::move(script)) {}

  LComStatus GetXSLT2(LComRef<IAltovaXSLT2>& processor) override {
    // Post-decrement compares the old value, so 0 makes the very first request fail.
    if (script->processors_available-- <= 0) {
      return kComFail;
    }
    processor = MakeComObject<LFakeXSLT2>(script);
    return kComOk;
  }
  LComStatus GetXMLValidator(LComRef<IAltovaXMLValidator>&) override { return kComFail; }

private:
  std::shared_ptr<LScript> script;
};

class SchematronEngineTest : public ::testing::Test {
protected:
  SchematronEngineTest() {
    // Fixed names stand for the stylesheets, matching the keys of LScript::outcomes, so no real
    // stylesheet files are read.
    settings.xsl_impl_path = u"iso.xsl";
    settings.xsl_impl_path_1_5 = u"1.5.xsl";
    settings.preprocess_xsl = u"pre.xsl";
    settings.pi_name = u"schematron-schema";
  }

  // An engine for a unit that names its schema, or none.
  std::unique_ptr<LSchematronXSL_AltovaXML> MakeEngine(const std::u16string& schema,
                                                       bool from_disk = false) {
    // Every processor the application hands out shares `script`, so runs from all steps land in
    // one list; `from_disk` selects writing the compiled stylesheet to a file.
    return std::make_unique<LSchematronXSL_AltovaXML>(MakeComObject<LFakeApplication>(script),
                                                      settings, from_disk, schema);
  }

  std::unique_ptr<LValidateResults> Check(LSchematronXSL_AltovaXML& engine,
                                          const std::u16string& document = kDocument) {
    LValidationItem item;
    item.path = document;
    return engine.Validate(item);
  }

  std::shared_ptr<LScript> script = std::make_shared<LScript>();
  LSchematronSettings settings;
};

// Text mode: the pre-process reads the schema file, the implementation reads the pre-processed
// text, and the compiled text is given with an empty base.
TEST_F(SchematronEngineTest, PreProcessesCompilesAndRunsTheCompiledStylesheetOnTheDocument) {
  auto engine = MakeEngine(kIsoSchema);
  auto results = Check(*engine);
  ASSERT_TRUE(results);
  EXPECT_TRUE(results->done);
  EXPECT_TRUE(results->valid);
  EXPECT_EQ(results->path, kDocument);
  EXPECT_EQ(results->general, u"Checked against " + kIsoSchema);
  ASSERT_EQ(script->runs.size(), 3u);
  EXPECT_EQ(script->runs[0].stylesheet, u"pre.xsl");
  EXPECT_EQ(script->runs[0].input, kIsoSchema);
  EXPECT_EQ(script->runs[1].stylesheet, u"iso.xsl");
  EXPECT_EQ(script->runs[1].input, u"text:<pre/>");
  EXPECT_EQ(script->runs[2].stylesheet, u"");
  EXPECT_EQ(script->runs[2].stylesheet_content, kCompiled);
  EXPECT_EQ(script->runs[2].base, u"");
  EXPECT_EQ(script->runs[2].input, kDocument);
}

// The ISO schema picks xsl_impl_path and the 1.5 schema picks xsl_impl_path_1_5; runs are cleared
// between cases so each count covers one check.
TEST_F(SchematronEngineTest, ChoosesTheImplementationByTheSchemasNamespace) {
  const struct {
    const char* schema;
    std::u16string_view implementation;
  } cases[] = {{"iso-schema.sch", u"iso.xsl"}, {"schematron-1.5-schema.sch", u"1.5.xsl"}};
  for (const auto& c : cases) {
    script->runs.clear();
    auto engine = MakeEngine(kFixtures + FromUtf8(c.schema));
    ASSERT_TRUE(Check(*engine)) << c.schema;
    EXPECT_EQ(script->RunsOf(c.implementation), 1) << c.schema;
  }
}

// With pre-processing off, the implementation stylesheet reads the schema file itself, leaving two
// runs.
TEST_F(SchematronEngineTest, WithoutPreProcessingCompilesTheSchemaFile) {
  settings.do_preprocess = false;
  auto engine = MakeEngine(kIsoSchema);
  ASSERT_TRUE(Check(*engine));
  ASSERT_EQ(script->runs.size(), 2u);
  EXPECT_EQ(script->runs[0].stylesheet, u"iso.xsl");
  EXPECT_EQ(script->runs[0].input, kIsoSchema);
}

TEST_F(SchematronEngineTest, EachFailureHasItsMessage) {
  const struct {
    const char* name;
    void (*arrange)(LScript&, LSchematronSettings&);
    std::u16string_view general;
  } cases[] = {
      {"no XSLT 2.0 processor",
       [](LScript& s, LSchematronSettings&) { s.processors_available = 0; },
       u"Unable to get XSLT 2.0 engine from AltovaXML!"},
      {"no pre-process stylesheet",
       [](LScript&, LSchematronSettings& settings) { settings.preprocess_xsl.clear(); },
       u"The XSL pre-process stylesheet is not provided!\n"},
      {"failing pre-process",
       [](LScript& s, LSchematronSettings&) {
         s.outcomes[u"pre.xsl"] = {kComFail, {}, u"pre-process broke"};
       },
       u"Error on transforming the Schematron schema with the pre-process XSL!\npre-process broke"},
      {"broken skeleton",
       [](LScript& s, LSchematronSettings&) {
         s.outcomes[u"iso.xsl"] = {kComFail, {}, u"skeleton broke"};
       },
       u"Unable to transform Schematron schema to XSL!\nskeleton broke"},
      {"no second processor", [](LScript& s, LSchematronSettings&) { s.processors_available = 1; },
       u"Unable to transform Schematron schema to XSL!\n"},
      {"empty compile",
       [](LScript& s, LSchematronSettings&) {
         s.outcomes[u"pre.xsl"].error = u"note of the first processor";
         s.outcomes[u"iso.xsl"] = {kComOk, {}, u"note of the second processor"};
       },
       u"Transformation of Schematron schema to XSL has an empty output!\n"
       u"note of the first processor"},
      {"failing final run",
       [](LScript& s, LSchematronSettings&) {
         s.final_run = {kComFail, {}, u"final broke"};
       },
       u"Applying of final schema XSL was not successfull!"},
  };
  // Each case gets a fresh script, and the settings it changed are put back once the check is
  // done, so later cases start from the defaults. In "no second processor" the pre-process takes
  // the only processor, so compiling fails with nothing appended. In "empty compile" the appended
  // note is the pre-process run's, not the compiling run's. A failing final run appends nothing.
  for (const auto& c : cases) {
    script = std::make_shared<LScript>();
    LSchematronSettings saved = settings;
    c.arrange(*script, settings);
    auto engine = MakeEngine(kIsoSchema);
    auto results = Check(*engine);
    settings = saved;
    ASSERT_TRUE(results) << c.name;
    EXPECT_FALSE(results->done) << c.name;
    EXPECT_FALSE(results->valid) << c.name;
    EXPECT_EQ(results->path, kDocument) << c.name;
    EXPECT_EQ(results->general, c.general) << c.name;
    EXPECT_EQ(results->GetResultCount(), 0u) << c.name;
  }
}

// No application, or no schema and no processing instruction by the configured name, gives no
// results at all and runs nothing.
TEST_F(SchematronEngineTest, GivesNoResultsWithoutApplicationOrSchema) {
  LSchematronXSL_AltovaXML without_application(nullptr, settings, false, kIsoSchema);
  EXPECT_FALSE(Check(without_application));

  auto without_schema = MakeEngine({});
  EXPECT_FALSE(Check(*without_schema, kDocument));
  settings.pi_name = u"another-name";
  // Renaming pi_name makes the engine miss the instruction this document carries.
  EXPECT_FALSE(Check(*without_schema, kFixtures + u"document-with-schema-pi.xml"));
  EXPECT_TRUE(script->runs.empty());
}

// Unlike a missing schema, a document that cannot be read or parsed still gets results, with the
// reason in `general`.
TEST_F(SchematronEngineTest, ADocumentThatCannotBeReadSaysWhyInsteadOfBeingLeftOut) {
  const struct {
    const char* document;
    std::u16string_view general;
  } cases[] = {
      {"malformed-document-with-schema-pi.xml",
       u"not well-formed: line 3, column 15: expected end of tag 'item'"},
      {"missing.xml", u"cannot open: No such file or directory"},
  };
  for (const auto& c : cases) {
    auto engine = MakeEngine({});
    auto results = Check(*engine, kFixtures + FromUtf8(c.document));
    ASSERT_TRUE(results) << c.document;
    EXPECT_FALSE(results->done) << c.document;
    EXPECT_EQ(results->general, c.general) << c.document;
    EXPECT_TRUE(script->runs.empty()) << c.document;
  }
}

// The schema found through the first document's instruction is kept for a later document that has
// none, and it is compiled only once.
TEST_F(SchematronEngineTest, FindsTheSchemaThroughTheProcessingInstructionAndKeepsIt) {
  auto engine = MakeEngine({});
  auto first = Check(*engine, kFixtures + u"document-with-schema-pi.xml");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->general, u"Checked against " + kIsoSchema);
  EXPECT_EQ(script->RunsOf(u"iso.xsl"), 1);
  auto second = Check(*engine, kDocument);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->general, u"Checked against " + kIsoSchema);
}

TEST_F(SchematronEngineTest, SplitsTheOutputIntoOneErrorPerMessage) {
  const struct {
    std::int32_t separator;
    std::u16string_view output;
    std::vector<std::u16string> messages;
  } cases[] = {
      {1, u"A\n\nB", {u"A", u"B"}},
      {0, u"A\nB\nC", {u"A", u"B", u"C"}},
      {1, u"A\nstill A\n\n\n\nB\n", {u"A\nstill A", u"B"}},
      {0, u"/a[1]: one\n\n/a[1]/b[1]: two\n\n", {u"/a[1]: one", u"/a[1]/b[1]: two"}},
      {0, u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\t A \n", {u"A"}},
      {0, u" \n\t \n", {}},
      // A piece of white space only is an entry with an empty description.
      {0, u"A\n \t\nB", {u"A", u"", u"B"}},
      {1, u"A\n\n \n\nB", {u"A", u"", u"B"}},
  };
  for (const auto& c : cases) {
    settings.error_separator = c.separator;
    script->final_run.output = c.output;
    auto engine = MakeEngine(kIsoSchema);
    auto results = Check(*engine);
    ASSERT_TRUE(results);
    EXPECT_TRUE(results->done);
    EXPECT_EQ(results->valid, c.messages.empty());
    std::vector<std::u16string> messages;
    ForEachResult(*results, [&](const LValidateResultEntry& entry) {
      EXPECT_EQ(entry.type, kErrorType);
      EXPECT_EQ(entry.line, 0);
      EXPECT_EQ(entry.column, 0);
      messages.push_back(entry.description);
    });
    EXPECT_EQ(messages, c.messages) << ToUtf8(c.output);
    EXPECT_EQ(results->GetResult(results->GetResultCount()), nullptr);
  }
}

// In text mode the compiled stylesheet is produced on the first check and handed again as text to
// each later document.
TEST_F(SchematronEngineTest, TextModeCompilesOnceAndHandsTheSameTextToEveryDocument) {
  settings.do_preprocess = true;
  auto engine = MakeEngine(kIsoSchema);
  for (int document = 0; document < 3; ++document) {
    auto results = Check(*engine);
    ASSERT_TRUE(results);
    EXPECT_TRUE(results->done);
  }
  EXPECT_EQ(script->RunsOf(u"pre.xsl"), 1);
  EXPECT_EQ(script->RunsOf(u"iso.xsl"), 1);
  EXPECT_EQ(script->RunsOf(u""), 3);
  EXPECT_EQ(script->runs.back().stylesheet_content, kCompiled);
}

// A failed compilation is not kept, so each document compiles again and gets the same message.
TEST_F(SchematronEngineTest, AFailedCompilationIsTriedAgainForTheNextDocument) {
  script->outcomes[u"iso.xsl"] = {kComFail, {}, u"broken schema"};
  auto engine = MakeEngine(kIsoSchema);
  for (int document = 0; document < 2; ++document) {
    auto results = Check(*engine);
    ASSERT_TRUE(results);
    EXPECT_EQ(results->general, u"Unable to transform Schematron schema to XSL!\nbroken schema");
  }
  EXPECT_EQ(script->RunsOf(u"iso.xsl"), 2);
}

// Copies of the ISO schema in folders of their own, removed afterwards.
class SchematronFromDiskTest : public SchematronEngineTest {
protected:
  // A random folder name under the temporary directory keeps concurrent or leftover runs apart.
  SchematronFromDiskTest()
      : root(fs::temp_directory_path() /
             ("zantor-schematron-" + std::to_string(std::random_device()()))) {}
  ~SchematronFromDiskTest() override {
    // Write permission is restored first, because a case makes a folder read-only and remove_all
    // could not empty it otherwise.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      fs::permissions(entry, fs::perms::owner_all, fs::perm_options::add);
    }
    fs::remove_all(root);
  }

  // The schema's path; its compiled file would be `CompiledFile(name)`.
  std::u16string CopySchema(const std::string& name) {
    fs::create_directories(root / name);
    fs::copy_file(ToUtf8(kIsoSchema), root / name / "schema.sch");
    return FromUtf8((root / name / "schema.sch").string());
  }
  // The engine names the compiled file "_xsl_schema.sch" beside the schema.
  std::u16string CompiledFile(const std::string& name) {
    return FromUtf8((root / name / "_xsl_schema.sch").string());
  }

  fs::path root;
};

// From disk, every final run names the compiled file, which is written once and removed when the
// engine is destroyed.
TEST_F(SchematronFromDiskTest, CompilesOnceAndDeletesTheFileWhenTheEngineEnds) {
  auto engine = MakeEngine(CopySchema("unit"), true);
  const std::u16string compiled_file = CompiledFile("unit");
  for (int document = 0; document < 3; ++document) {
    auto results = Check(*engine);
    ASSERT_TRUE(results);
    EXPECT_TRUE(results->done);
  }
  EXPECT_EQ(script->RunsOf(u"iso.xsl"), 1);
  EXPECT_EQ(script->RunsOf(compiled_file), 3);
  EXPECT_EQ(script->runs.back().stylesheet_content, kCompiled);
  engine.reset();
  EXPECT_FALSE(fs::exists(ToUtf8(compiled_file)));
}

TEST_F(SchematronFromDiskTest, WritesTheEncodingThatTheCompiledTextDeclares) {
  // Long enough to take several blocks of the transcoder, with characters beyond one byte.
  std::u16string comment;
  std::string comment_in_utf8;
  // Each pass adds three UTF-16 units (é, plus 😀 as a surrogate pair) and six UTF-8 bytes, so 3000
  // passes give 9000 units and 18000 bytes.
  for (int i = 0; i < 3000; ++i) {
    comment += u"\u00e9\U0001F600";
    comment_in_utf8 += "\xc3\xa9\xf0\x9f\x98\x80";
  }
  const struct {
    const char* name;
    std::u16string compiled;
    std::string bytes;
  } cases[] = {
      {"latin-1", u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!-- \u00e9 --><x/>",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!-- \xe9 --><x/>"},
      {"no-declaration", u"<!--" + comment + u"--><x/>", "<!--" + comment_in_utf8 + "--><x/>"},
  };
  for (const auto& c : cases) {
    script->outcomes[u"iso.xsl"].output = c.compiled;
    auto engine = MakeEngine(CopySchema(c.name), true);
    ASSERT_TRUE(Check(*engine)) << c.name;
    std::ifstream file(ToUtf8(CompiledFile(c.name)), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), c.bytes) << c.name;
  }
}

// When the file is not written, the final run gets the compiled text with the would-be file path
// as its base.
TEST_F(SchematronFromDiskTest, HandsTheTextOverWhenTheFileCannotBeWritten) {
  const std::u16string unknown_encoding =
      u"<?xml version=\"1.0\" encoding=\"x-no-such-encoding\"?><xsl:stylesheet/>";
  // Each arrangement says whether it took effect (root writes into read-only folders).
  const struct {
    const char* name;
    bool (*arrange)(const fs::path& folder);
    std::u16string compiled;
  } cases[] = {
      {"existing-file",
       [](const fs::path& folder) {
         // An existing file is not overwritten; the final check confirms it still reads "keep me".
         std::ofstream(folder / "_xsl_schema.sch") << "keep me";
         return true;
       },
       kCompiled},
      {"read-only-folder",
       [](const fs::path& folder) {
         fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
         // Reports whether writing really fails, since a superuser can still write into the
         // folder.
         return !std::ofstream(folder / "probe");
       },
       kCompiled},
      {"unknown-encoding", [](const fs::path&) { return true; }, unknown_encoding},
  };
  for (const auto& c : cases) {
    const std::u16string schema = CopySchema(c.name);
    // An arrangement that had no effect is skipped, as its case would show nothing.
    if (!c.arrange(root / c.name)) {
      continue;
    }
    // A fresh script per case, so the three-run count covers that case alone.
    script = std::make_shared<LScript>();
    script->outcomes[u"iso.xsl"].output = c.compiled;
    auto engine = MakeEngine(schema, true);
    auto results = Check(*engine);
    ASSERT_TRUE(results) << c.name;
    EXPECT_TRUE(results->done) << c.name;
    ASSERT_EQ(script->runs.size(), 3u) << c.name;
    EXPECT_EQ(script->runs[2].stylesheet, u"") << c.name;
    EXPECT_EQ(script->runs[2].stylesheet_content, c.compiled) << c.name;
    EXPECT_EQ(script->runs[2].base, CompiledFile(c.name)) << c.name;
  }
  EXPECT_EQ(ReadText(CompiledFile("existing-file")), u"keep me");
  // An encoding the engine cannot write leaves no file behind.
  EXPECT_FALSE(fs::exists(ToUtf8(CompiledFile("unknown-encoding"))));
}

} // namespace
} // namespace zantor
