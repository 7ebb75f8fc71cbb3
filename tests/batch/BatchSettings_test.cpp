/*
 * Tests that LBatchSettings reads its options, log document, log task and batch units from an XML
 * settings document, lists warnings for what it passes over, and refuses paths that are not
 * regular files and documents that do not parse. The fixture writes each test's bytes to a file of
 * its own and loads them through Load. Table-driven tests make a new settings object for each
 * case, so no case sees state left by another. Units read here are also written back with
 * WriteToDocument and read again to compare round trips, and the engine table is checked against
 * every validator name.
 */
#include "batch/BatchSettings.h"
#include "batch/EngineTable.h"
#include "batch/ValidationBatchUnit.h"
#include "core/XercesPlatform.h"
#include "platform/Text.h"
#include "tasks/TaskElementXSLTransformation.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>

namespace zantor {
namespace {

using namespace xercesc;

// Holds a Xerces platform and a settings object that a test may replace between its cases.
class BatchSettingsTest : public ::testing::Test {
protected:
  // Loads settings from a document written with exactly these bytes; what Load returned.
  bool LoadWritten(const std::string& bytes) {
    // One file per test: the tests of this program run in parallel.
    const std::string path = std::string(ZANTOR_BINARY_DIR "/batch-settings-") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                             ".xml";
    // Binary and trunc write the bytes exactly as given, so a byte order mark or a NUL reaches the
    // parser unchanged; the temporary stream closes and flushes at the end of this statement,
    // before Load opens the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    // Each byte becomes one char16_t unit, which names the same file only while the path is ASCII.
    return settings->Load(std::u16string(path.begin(), path.end()));
  }
  // ASSERT_TRUE can only be used in a function returning void, so this asserting form wraps
  // LoadWritten; tests that expect a load to fail call LoadWritten directly.
  void LoadBytes(const std::string& bytes) { ASSERT_TRUE(LoadWritten(bytes)); }
  // A fragment may close batch_units and open another, which gives the document two blocks, as the
  // task cases below do.
  void LoadBatchUnits(const std::string& inner) {
    LoadBytes("<s><batch_units>" + inner + "</batch_units></s>");
  }
  // at throws for an index past the last unit; the result is null for a unit that is not a
  // validation unit, as with unit 1 in the override test.
  const LValidationBatchUnit* ValidationUnit(std::size_t index) {
    return settings->GetUnits().at(index)->AsValidationUnit();
  }

  // Members are destroyed in reverse order, so the platform outlives settings.
  LXercesPlatform platform;
  std::unique_ptr<LBatchSettings> settings = std::make_unique<LBatchSettings>();
};

// Before any Load, timeout and error limit hold -1, the log path is empty, and no task or unit is
// set.
TEST_F(BatchSettingsTest, DefaultsWithoutADocument) {
  EXPECT_EQ(settings->GetLogDocumentPath(), u"");
  EXPECT_TRUE(settings->GetSaveLogdoc());
  EXPECT_FALSE(settings->GetCloseLogdoc());
  EXPECT_FALSE(settings->GetCloseXmlspy());
  EXPECT_TRUE(settings->GetLogValid());
  EXPECT_EQ(settings->GetTimeout(), -1);
  EXPECT_EQ(settings->GetErrorLimit(), -1);
  EXPECT_TRUE(settings->GetUnits().empty());
  EXPECT_FALSE(settings->GetOmitTime() || settings->GetOmitResults() ||
               settings->GetLogUseXInclude() || settings->GetRunAsTest() ||
               settings->GetCacheGrammars() || settings->GetNotifyFinish());
  EXPECT_EQ(settings->GetLogTask(), nullptr);
}

// What is no regular file is not read as settings: a folder, a device, a pipe that might never
// be written to.
TEST_F(BatchSettingsTest, NoRegularFileIsNoSettingsDocument) {
  // The u"" prefix joined with the macro makes the fixtures folder a UTF-16 literal; a folder, a
  // character device and stdin must each be refused.
  for (const char16_t* path : {u"" ZANTOR_TEST_FIXTURES, u"/dev/null", u"/dev/stdin"}) {
    // The path is narrowed back for the failure message, which keeps each unit only because these
    // literals are ASCII.
    EXPECT_FALSE(settings->Load(path))
        << std::string(path, path + std::char_traits<char16_t>::length(path));
  }
}

// Traced from the rows below: a boolean reads true from 1 or from true in any case, an empty value
// keeps the default, and any other word reads false. A number takes its leading digits after
// spaces and a sign, so '5a' gives 5 and 'abc' gives 0. Values past the int32 range clamp to
// INT32_MAX or INT32_MIN.
TEST_F(BatchSettingsTest, OptionValues) {
  const struct {
    const char* options;
    std::function<bool(const LBatchSettings&)> holds;
  } cases[] = {
      {"log_valid='no'", [](auto& s) { return !s.GetLogValid(); }},
      {"log_valid=''", [](auto& s) { return s.GetLogValid(); }},
      {"run_as_test='TRUE'", [](auto& s) { return s.GetRunAsTest(); }},
      {"save_logdoc='0' close_logdoc='1' close_xmlspy='True'",
       [](auto& s) { return !s.GetSaveLogdoc() && s.GetCloseLogdoc() && s.GetCloseXmlspy(); }},
      {"omit_time='1' omit_results='true' log_use_xinclude='1' cache_grammars='1' "
       "notify_finish='tRuE'",
       [](auto& s) {
         return s.GetOmitTime() && s.GetOmitResults() && s.GetLogUseXInclude() &&
                s.GetCacheGrammars() && s.GetNotifyFinish();
       }},
      {"error_limit='5a'", [](auto& s) { return s.GetErrorLimit() == 5; }},
      {"timeout='abc'", [](auto& s) { return s.GetTimeout() == 0; }},
      {"timeout='  -12'", [](auto& s) { return s.GetTimeout() == -12; }},
      {"timeout='+99999999999'", [](auto& s) { return s.GetTimeout() == INT32_MAX; }},
      {"error_limit='-99999999999'", [](auto& s) { return s.GetErrorLimit() == INT32_MIN; }},
      // Twenty digits that would wrap a 64-bit accumulator round to 5 and -5.
      {"error_limit='18446744073709551621'",
       [](auto& s) { return s.GetErrorLimit() == INT32_MAX; }},
      {"timeout='-18446744073709551621'", [](auto& s) { return s.GetTimeout() == INT32_MIN; }},
  };
  for (const auto& c : cases) {
    // A new object for each case, since a Load keeps option values from earlier ones and a case
    // must not carry into the next.
    settings = std::make_unique<LBatchSettings>();
    LoadBatchUnits(std::string("<options ") + c.options + "/>");
    EXPECT_TRUE(c.holds(*settings)) << c.options;
  }
}

// A later batch_units replaces an earlier option only where its attribute has a value, and its
// units are appended after the earlier block's.
TEST_F(BatchSettingsTest, LaterBatchUnitsOverrideAttributeByAttributeAndAppendUnits) {
  settings->Load(u"" ZANTOR_TEST_FIXTURES "/two-batch-units-with-task.xml");
  EXPECT_EQ(settings->GetLogDocumentPath(), u"second.xml");
  EXPECT_EQ(settings->GetTimeout(), 5000); // empty value keeps the earlier one
  EXPECT_FALSE(settings->GetLogValid());   // likewise
  EXPECT_EQ(settings->GetErrorLimit(), 5); // digits up to the first non-digit
  EXPECT_TRUE(settings->GetOmitTime());
  ASSERT_NE(settings->GetLogTask(), nullptr);
  EXPECT_EQ(settings->GetLogTask()->GetKind(), kXS3PSchemaDocTask); // the later task replaced it

  // Three units from both blocks: a validation unit with every kind of setting, a plain unit, and
  // a validation unit that names no validator.
  ASSERT_EQ(settings->GetUnits().size(), 3u);
  const LValidationBatchUnit* first = ValidationUnit(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetKind(), 3);
  EXPECT_EQ(ValidatorKindName(first->GetValidatorKind()), u"XercesC-SAX");
  ASSERT_TRUE(first->HasSchematronSettings());
  EXPECT_EQ(first->GetSchematronSettings().schema, u"rules.sch");
  EXPECT_EQ(first->GetSchematronSettings().pi_name, u"");
  ASSERT_NE(first->GetFolderSettings(), nullptr);
  EXPECT_EQ(first->GetFolderSettings()->GetKind(), 1);
  EXPECT_EQ(first->GetFolderSettings()->folder, u"/data/in");
  EXPECT_TRUE(first->GetFolderSettings()->subfolders);
  ASSERT_NE(first->GetXMLSpyProjectSettings(), nullptr);
  EXPECT_EQ(first->GetXMLSpyProjectSettings()->GetKind(), 2);
  EXPECT_EQ(first->GetXMLSpyProjectSettings()->starting_path, u"p.spp");
  EXPECT_FALSE(first->GetXMLSpyProjectSettings()->subfolders);
  // Extensions are kept as read, case unchanged, and an empty one keeps its place in the list.
  EXPECT_EQ(first->GetExtensions(), (std::vector<std::u16string>{u"XML", u"", u"xsd"}));

  // The plain unit is kept among the units, though it has no validation view.
  EXPECT_EQ(ValidationUnit(1), nullptr);
  EXPECT_EQ(settings->GetUnits()[1]->GetKind(), 1);
  EXPECT_TRUE(settings->GetUnits()[1]->GetExtensions().empty());
  ASSERT_NE(ValidationUnit(2), nullptr);
  EXPECT_EQ(ValidationUnit(2)->GetValidatorKind(), kNoValidator);
}

TEST_F(BatchSettingsTest, TaskRulesAndLogPath) {
  // Traced: in the second case a later log_document without a path empties the path, but with no
  // task element it keeps the transformxsl task. In the third case the same task type written
  // again, here in other case, leaves no task, while the path becomes b.
  const struct {
    const char* inner;
    const char16_t* path;
    std::int32_t task_kind;
  } cases[] = {
      {"<log_document path='log.xml'/>", u"log.xml", kNoTask},
      {"<log_document path='a'><task type='transformxsl'/></log_document></batch_units>"
       "<batch_units><log_document/>",
       u"", kXSLTransformationTask},
      {"<log_document path='a'><task type='transformxsl'/></log_document></batch_units>"
       "<batch_units><log_document path='b'><task type='TransformXSL'/></log_document>",
       u"b", kNoTask},
  };
  for (const auto& c : cases) {
    settings = std::make_unique<LBatchSettings>();
    // An inner that ends batch_units and opens another gives the wrapped document two blocks.
    LoadBatchUnits(c.inner);
    EXPECT_EQ(settings->GetLogDocumentPath(), c.path) << c.inner;
    EXPECT_EQ(settings->GetLogTask() ? settings->GetLogTask()->GetKind() : kNoTask, c.task_kind)
        << c.inner;
  }
}

// Here batch_units is the document element. The nested validation unit is read once with the outer
// block and once more when the inner block is read on its own, so the count is three: the untyped
// unit at index 0 and kind 3 at 1 and 2.
TEST_F(BatchSettingsTest, NestedBatchUnitsAreReadOnTheirOwnAsWell) {
  LoadBytes("<batch_units><batch_unit/><batch_units><batch_unit type='validation'/></batch_units>"
            "</batch_units>");
  ASSERT_EQ(settings->GetUnits().size(), 3u);
  EXPECT_EQ(settings->GetUnits()[1]->GetKind(), 3);
  EXPECT_EQ(settings->GetUnits()[2]->GetKind(), 3);
  // A second load drops the units of the first and keeps the rest.
  LoadBytes("<x/>");
  EXPECT_TRUE(settings->GetUnits().empty());
}

// A document that fails leaves the path and units as a new object has them, even when a log path
// came before the point of failure.
TEST_F(BatchSettingsTest, ADocumentThatDoesNotParseIsNotRead) {
  // Eight levels of entities, each made of ten references to the one before: a is 10 characters, b
  // is 100, and h would expand to 10^8; the parser must refuse it.
  const std::string laughs =
      "<!DOCTYPE s [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
      "<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'><!ENTITY d '&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;'>"
      "<!ENTITY e '&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;'><!ENTITY f '&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;'>"
      "<!ENTITY g '&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;'><!ENTITY h '&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;'>]>"
      "<s><batch_units><log_document path='x'/><batch_unit>&h;</batch_unit></batch_units></s>";
  // 100000 nested levels that are never closed, deep enough to reach the parser's depth limit.
  std::string deep;
  for (int i = 0; i < 100000; ++i) {
    deep += "<batch_units><batch_unit>";
  }
  // Thirty open n elements below batch_units.
  std::string nested_deeper_than_read = "<s><batch_units><log_document path='x'/>";
  for (int i = 0; i < 30; ++i) {
    nested_deeper_than_read += "<n>";
  }
  // Little-endian UTF-16: the mark FF FE, then each code unit low byte first, so é becomes E9 00.
  // The path must come back decoded.
  std::string utf16 = "\xFF\xFE";
  for (char16_t c :
       std::u16string_view(u"<s><batch_units><log_document path='\u00e9'/></batch_units></s>")) {
    utf16 += static_cast<char>(c & 0xFF);
    utf16 += static_cast<char>(c >> 8);
  }
  const struct {
    const char* name;
    std::string bytes;
    bool loads;
    const char16_t* path;
  } cases[] = {
      {"empty", "", false, u""},
      {"binary", std::string("\x00\x01\xfe\xff\x80garbage", 12), false, u""},
      {"cut in the middle of a unit",
       "<s><batch_units><log_document path='kept'/><batch_unit type='validation'/><batch_u", false,
       u""},
      {"malformed attribute", "<s><batch_units><log_document path=kept/>", false, u""},
      {"utf-16 with byte order mark", utf16, true, u"\u00e9"},
      {"entity expansion", laughs, false, u""},
      {"nested beyond the depth limit", deep, false, u""},
      {"nested deeper than the reader goes", nested_deeper_than_read, false, u""},
      {"unknown content",
       "<s><x y='1'><batch_units><log_document path='x'/><z/></batch_units></x></s>", true, u"x"},
  };
  for (const auto& c : cases) {
    // A new object for each case, so each check of path and units sees only that case's load.
    settings = std::make_unique<LBatchSettings>();
    EXPECT_EQ(LoadWritten(c.bytes), c.loads) << c.name;
    EXPECT_EQ(settings->GetLogDocumentPath(), c.path) << c.name;
    EXPECT_TRUE(settings->GetUnits().empty()) << c.name;
  }
  // A path that does not exist fails the same way.
  EXPECT_FALSE(settings->Load(u"/nonexistent/settings.xml"));
}

// A unit written, read into a new unit of the same kind and written again must give an equal
// element. WriteToDocument with no document returns null.
TEST_F(BatchSettingsTest, UnitsWriteWhatTheyRead) {
  LoadBatchUnits("<batch_unit type='validation' validator='msxml'>"
                 "<schematron_settings schema='s.sch' pi_name='pi'/>"
                 "<folder_settings folder='f' subfolders='1'/>"
                 "<spyproject_settings starting_path='p'/>"
                 "<file_extensions><extension>XML</extension></file_extensions></batch_unit>"
                 "<batch_unit type='validation' validator='none'/><batch_unit/>");
  DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(u"LS");
  DOMDocument* document = implementation->createDocument(nullptr, u"s", nullptr);
  EXPECT_EQ(settings->GetUnits()[0]->WriteToDocument(nullptr), nullptr);
  for (const auto& unit : settings->GetUnits()) {
    DOMElement* written = unit->WriteToDocument(document);
    std::unique_ptr<LBatchUnit> copy;
    // Kind 3 needs LValidationBatchUnit to read its validator and settings; any other kind is read
    // into the base unit.
    if (unit->GetKind() == 3) {
      copy = std::make_unique<LValidationBatchUnit>();
    } else {
      copy = std::make_unique<LBatchUnit>();
    }
    copy->ReadFromElement(written);
    EXPECT_TRUE(copy->WriteToDocument(document)->isEqualNode(written));
  }
  DOMElement* first = settings->GetUnits()[0]->WriteToDocument(document);
  // The validator is read as msxml but written in the table's spelling.
  EXPECT_EQ(std::u16string(first->getAttribute(u"validator")), u"MSXML");
  EXPECT_EQ(std::u16string(first->getAttribute(u"type")), u"validation");
  // The first child is schematron_settings and its next sibling folder_settings; subfolders='1' is
  // written back as true.
  EXPECT_EQ(std::u16string(static_cast<DOMElement*>(first->getFirstChild()->getNextSibling())
                               ->getAttribute(u"subfolders")),
            u"true");
  // 'none' names no validator, and such a unit writes an empty validator attribute.
  EXPECT_EQ(std::u16string(
                settings->GetUnits()[1]->WriteToDocument(document)->getAttribute(u"validator")),
            u"");
  // Releasing the document frees every element written into it.
  document->release();
}

// Every row of the engine table makes its engine for a unit that names it; a unit without a
// validator gets none.
TEST_F(BatchSettingsTest, EveryNamedValidatorMakesAnEngine) {
  // The eight names of the table, then Xerces, which names none; i + 1 < 9 expects an engine for
  // each name but the last.
  const char* names[] = {"Saxon", "MSXML",   "XercesC",    "XercesC-SAX", "AltovaXML",
                         "XSV",   "CSEHTML", "Schematron", "Xerces"};
  std::string units;
  for (const char* name : names) {
    units += std::string("<batch_unit type=\"validation\" validator=\"") + name + "\"/>";
  }
  LoadBatchUnits(units);
  const LBatchEnvironment environment;
  for (std::size_t i = 0; i < std::size(names); ++i) {
    ASSERT_NE(ValidationUnit(i), nullptr) << names[i];
    EXPECT_EQ(CreateEngine(*ValidationUnit(i), environment) != nullptr, i + 1 < std::size(names))
        << names[i];
  }
}

// Kinds 0 to 7 map both ways, and each name is found again from its lower-case form. Kind 8 and
// kNoValidator write empty, and a name not in the table reads as kNoValidator.
TEST(ValidatorKind, NamesReadWithoutCaseAndWrittenExactly) {
  const char16_t* names[] = {u"Saxon",     u"MSXML", u"XercesC", u"XercesC-SAX",
                             u"AltovaXML", u"XSV",   u"CSEHTML", u"Schematron"};
  for (std::uint32_t kind = 0; kind < 8; ++kind) {
    EXPECT_EQ(ValidatorKindName(kind), names[kind]);
    EXPECT_EQ(ValidatorKindFromName(ToLowerAscii(names[kind])), kind);
  }
  EXPECT_EQ(ValidatorKindName(8), u"");
  EXPECT_EQ(ValidatorKindName(kNoValidator), u"");
  EXPECT_EQ(ValidatorKindFromName(u"Xerces"), kNoValidator);
}

// What the reader passes over is named; what it reads as written is not.
TEST_F(BatchSettingsTest, WarningsNameWhatIsNotReadAsWritten) {
  // The first case holds only what is read as written: booleans and type in any case, a number
  // after spaces, an attribute of another namespace, an unknown options attribute and an empty
  // extension. None of these gives a warning.
  const struct {
    const char* inner;
    std::vector<std::u16string> warnings;
  } cases[] = {
      {R"(<log_document path="l.xml"/><options log_valid="FALSE" cache_grammars="0" timeout=" -5"
          exit_on_failure="True"/><batch_unit type="VALIDATION" validator="xercesc-sax"
          xmlns:x="urn:x" x:note="kept"><file_extensions><extension>XML</extension>
          <extension/></file_extensions></batch_unit>)",
       {}},
      {R"(<options omit_time="on" error_limit="+"/>)",
       {uR"(error_limit="+" of "options" is not a whole number; it reads as 0)",
        uR"(omit_time="on" of "options" is neither true nor false; it reads as false)"}},
      {R"(<log_document path="l.xml"><task><parameters input="a"/></task></log_document>
          <log_document><task type="transform"/></log_document>)",
       {uR"(a "task" without a type does not run)",
        uR"(type="transform" of "task" names no task (tasks: transformxsl, xs3p_schemadoc); no task runs)"}},
      {R"(<batch_unit validator="XercesC"/><batch_unit type="validation"><Folder_settings/>
          </batch_unit><batch_unit type="validation" validator="MSXML"><file_extensions>
          <extension>Xml</extension></file_extensions></batch_unit>)",
       {uR"(batch unit 1: a "batch_unit" without type="validation" is passed over)",
        uR"(batch unit 2: a "batch_unit" without a validator checks no files)",
        uR"(batch unit 2: the element "Folder_settings" in "batch_unit" is unknown and passed over)",
        uR"(batch unit 3: the extension "Xml" matches no file, as extensions are compared in upper case: write "XML")"}},
  };
  for (const auto& c : cases) {
    // Settings are not renewed between these cases, so each Load must replace the warnings of the
    // load before.
    LoadBatchUnits(c.inner);
    EXPECT_EQ(settings->GetWarnings(), c.warnings) << c.inner;
  }
  // The document element may have any name and attributes; what lies outside `batch_units` is
  // not read.
  settings = std::make_unique<LBatchSettings>();
  LoadBytes(R"(<settings version="2"><options log_valid="false"/><batch_units/></settings>)");
  EXPECT_EQ(settings->GetWarnings(),
            std::vector<std::u16string>{
                uR"(the element "options" is outside "batch_units" and passed over)"});
  // log_valid keeps its default of true, since options outside batch_units are not read.
  EXPECT_TRUE(settings->GetLogValid());
}

} // namespace
} // namespace zantor
