/*
 * Tests the automation server and the objects that talk to it. Covered are message escaping on the
 * line protocol, validation and XSLT 2 runs by the real server from the jar beside the test
 * program, and failure handling with a fixture program started in several modes.
 * AutomationServerTest registers the outside components once per suite and creates an application
 * for each test. IsValid drives a validator through file name, IsValid and GetLastErrorMessage, in
 * that order. Several tests set environment variables for the jar location or the reply timeout
 * and unset them at the end. A connection is expected to be shared within a run, to start with its
 * first request, and to be replaced after a hang.
 */
#include "components/AutomationObjects.h"
#include "components/AutomationServerConnection.h"
#include "components/OutsideComponents.h"
#include "core/DocumentLimits.h"
#include "core/XercesPlatform.h"
#include "engines/AltovaXMLValidator.h"
#include "platform/Text.h"
#include "tests/HostileDocuments.h"
#include "tests/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace zantor {
namespace {

using testing_support::Fixture;
using testing_support::ReadFile;

TEST(ServerMessage, FieldsSurviveEscaping) {
  // The fields hold a tab, a backslash before n, line breaks, an empty field and non-ASCII
  // characters. The encoded line may hold only its final newline, and decoding it without that
  // newline must give back the same fields.
  const std::vector<std::u16string> fields{u"TRANSFORM", u"a\tb\\n", u"line\nnext\r", u"",
                                           u"\u00e9\u4e2d"};
  const std::string line = EncodeServerMessage(fields);
  ASSERT_EQ(line.find('\n'), line.size() - 1);
  EXPECT_EQ(DecodeServerMessage(std::string_view(line).substr(0, line.size() - 1)), fields);
}

// The real server: the jar that the build puts beside the test program.
class AutomationServerTest : public testing::Test {
protected:
  // Runs once for the suite, before any test's application member is created.
  static void SetUpTestSuite() { RegisterOutsideComponents(); }
  // application is created with the fixture, so a server that could not start fails here, before
  // any test uses it.
  void SetUp() override { ASSERT_TRUE(application) << "the automation server did not start"; }

  // The validator's verdict on a file (checked without a failure of the server) and its last
  // error message.
  bool IsValid(const std::u16string& path, std::u16string& message) {
    LComRef<IAltovaXMLValidator> validator;
    application->GetXMLValidator(validator);
    validator->SetInputXMLFileName(path);
    // valid starts at 0, so a call that fails without setting it reads as invalid. The status goes
    // through EXPECT rather than ASSERT, so the error message is still read.
    std::int16_t valid = 0;
    EXPECT_FALSE(ComFailed(validator->IsValid(valid)));
    validator->GetLastErrorMessage(message);
    return valid != 0;
  }

  LXercesPlatform platform;
  LComRef<IAltovaXMLApplication> application = CreateAltovaXMLApplication();
};

TEST_F(AutomationServerTest, ObjectsOfOneRunShareOneServer) {
  // Acquire with an empty command is expected to return the same connection both times, so every
  // object of one run reaches one server.
  std::u16string error;
  EXPECT_EQ(LAutomationServerConnection::Acquire({}, error),
            LAutomationServerConnection::Acquire({}, error));
}

struct LValidationCase {
  const char* name;
  const char16_t* file;
  bool valid;
  const char16_t* message_part; // what the first error's message holds
};

class AutomationServerValidation : public AutomationServerTest,
                                   public testing::WithParamInterface<LValidationCase> {};

TEST_P(AutomationServerValidation, GivesTheVerdictAndTheFirstError) {
  LAltovaXMLValidator engine(application);
  LValidationItem item;
  item.path = Fixture(GetParam().file);
  auto results = engine.Validate(item);
  EXPECT_TRUE(results->done);
  EXPECT_EQ(results->valid, GetParam().valid);
  if (!GetParam().valid) {
    ASSERT_EQ(results->GetResultCount(), 1u);
    const LValidateResultEntry* entry = results->GetResult(0);
    EXPECT_EQ(entry->type, kErrorType);
    EXPECT_NE(entry->description.find(GetParam().message_part), std::u16string::npos)
        << ToUtf8(entry->description);
  }
}

// Each case's name becomes the test's name through the lambda at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutomationServerValidation,
    testing::Values(
        LValidationCase{"Schema", u"note.xsd", true, u""},
        LValidationCase{"SchemaWithUndefinedType", u"undefined-type.xsd", false,
                        u"undefined-type.xsd, line 3, column 46: src-resolve"},
        LValidationCase{"DTD", u"note.dtd", true, u""},
        LValidationCase{"DTDWithUnclosedDeclaration", u"unclosed-declaration.dtd", false,
                        u"line 2, column 1: The declaration for element type \"note\" must end"},
        LValidationCase{"DocumentValidAgainstItsDTD", u"dtd-valid.xml", true, u""},
        // Checked against its DTD in the program, with Xerces-C.
        LValidationCase{"DocumentWithUndeclaredElement", u"undeclared-element.xml", false,
                        u"undeclared-element.xml, line 4, column 10: no declaration found for "
                        u"element 'from'"},
        LValidationCase{"NamesThatOnlyTheFifthEditionAllows", u"fifth-edition-names.xml", true,
                        u""},
        LValidationCase{"DocumentValidAgainstItsSchema", u"schema-hint-valid.xml", true, u""},
        LValidationCase{"DocumentAgainstItsSchema", u"element-in-simple-type.xml", false,
                        u"line 2, column 60: cvc-type.3.1.2"},
        LValidationCase{"NetworkDTDIsRefused", u"network-dtd.xml", false,
                        u"network-dtd.xml, line 2, column 53: unsupported protocol in URL"},
        // The server's standard input is its request stream: reading it would stall the server.
        LValidationCase{"SchemaThatIsNoRegularFileIsRefused", u"schema-hint-standard-input.xml",
                        false, u"/dev/stdin is not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

// The grammar beside a document is found also when the folder's name is not ASCII.
TEST_F(AutomationServerTest, FindsTheGrammarInAFolderWithANonASCIIName) {
  namespace fs = std::filesystem;
  // The documents and their grammars are copied into a folder whose name is not ASCII, so each
  // document must find its grammar beside it under that path. The folder is removed first, since
  // copy_file does not overwrite a file left by an earlier run, and it is removed again at the
  // end.
  const fs::path folder = fs::path(ZANTOR_BINARY_DIR) / u8"automation-\u00fc";
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const char* file : {"schema-hint-valid.xml", "note.xsd", "dtd-valid.xml", "note.dtd"}) {
    fs::copy_file(fs::path(ZANTOR_TEST_FIXTURES) / file, folder / file);
  }
  for (const char* document : {"schema-hint-valid.xml", "dtd-valid.xml"}) {
    std::u16string message;
    EXPECT_TRUE(IsValid((folder / document).u16string(), message))
        << document << ": " << ToUtf8(message);
  }
  fs::remove_all(folder);
}

// The engine's own pre-scan already stops at such a document; the validator must hold too, in
// the program (a document with only a DTD) and in the server (one with a schema hint as well).
TEST_F(AutomationServerTest, ValidatorKeepsTheEntityExpansionLimit) {
  // One bomb has only a DTD and one has a schema hint as well. Both are expected to fail with a
  // message naming entity expansions.
  for (const char16_t* fixture :
       {u"entity-expansion-bomb.xml", u"entity-expansion-bomb-with-schema-hint.xml"}) {
    std::u16string message;
    EXPECT_FALSE(IsValid(Fixture(fixture), message));
    EXPECT_NE(message.find(u"entity expansions"), std::u16string::npos) << ToUtf8(message);
  }
}

// The server bounds a document as the program does; the engine's pre-scan would stop these
// first, so they go to the server straight.
TEST_F(AutomationServerTest, ValidatorKeepsTheDocumentLimits) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(ZANTOR_BINARY_DIR) / "automation-document-limits";
  fs::remove_all(folder);
  fs::create_directories(folder);
  // The schema lets r hold any content, mixed and unchecked, so only the document limits can make
  // these documents fail.
  std::ofstream(folder / "any.xsd")
      << "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='r'>"
      << "<xs:complexType mixed='true'><xs:sequence>"
      << "<xs:any processContents='skip' minOccurs='0' maxOccurs='unbounded'/>"
      << "</xs:sequence></xs:complexType></xs:element></xs:schema>";
  // The schema hint on the root makes each document a case for the server rather than for the
  // program's DTD check.
  const std::string root = "<r xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
                           "xsi:noNamespaceSchemaLocation='any.xsd'>";
  // The internal subset declares r and the two attributes of the root so the DTD allows them. It
  // also declares an entity e of 10,000 characters for the expansion case.
  const std::string entity_declaration =
      "<!DOCTYPE r [<!ELEMENT r (#PCDATA)><!ATTLIST r xmlns:xsi CDATA #IMPLIED "
      "xsi:noNamespaceSchemaLocation CDATA #IMPLIED><!ENTITY e '" +
      std::string(10000, 'x') + "'>]>";
  // The depth case nests kMaxElementDepth levels inside r, and the extra level of r takes it past
  // the limit. The attribute case has one attribute more than the limit. The expansion case makes
  // 1,001 references of 10,000 characters, 10,010,000 in all, over the 10,000,000 the message
  // names.
  const struct {
    const char* file;
    std::string document;
    const char16_t* message;
  } cases[] = {
      {"depth.xml", root + hostile::Nested(kMaxElementDepth) + "</r>",
       u"Depth limit exceeded: the elements are nested more than 10000 levels deep."},
      {"attributes.xml", root + hostile::WithAttributes(kMaxAttributesPerElement + 1) + "</r>",
       u"Attribute limit exceeded: an element has more than 10000 attributes."},
      // 1,001 references of 10,000 characters, in a document far smaller than a tenth of that.
      {"entity-expansion.xml", entity_declaration + root + hostile::Repeat("&e;", 1001) + "</r>",
       u"Entity expansion limit exceeded: the entity references expand to more than 10000000 "
       u"characters"},
  };
  // Each document is written and then validated. It must be invalid, and the message must hold its
  // limit's text.
  for (const auto& hostile_case : cases) {
    std::ofstream(folder / hostile_case.file) << hostile_case.document;
    std::u16string message;
    EXPECT_FALSE(IsValid((folder / hostile_case.file).u16string(), message)) << hostile_case.file;
    EXPECT_NE(message.find(hostile_case.message), std::u16string::npos) << ToUtf8(message);
  }
  fs::remove_all(folder);
}

// The JDK's parser refuses names over 1,000 characters unless told otherwise; XML sets no limit.
TEST_F(AutomationServerTest, ValidatorTakesLongNames) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(ZANTOR_BINARY_DIR) / "automation-long-names";
  fs::remove_all(folder);
  fs::create_directories(folder);
  // The same name of 1,500 characters is used in the schema's element, in the document with a
  // schema hint, and in the DTD's doctype and declaration, so every path must accept it.
  const std::string name(1500, 'n');
  std::ofstream(folder / "long.xsd")
      << "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='" << name
      << "' type='xs:string'/></xs:schema>";
  std::ofstream(folder / "schema-hint.xml")
      << "<" << name << " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
      << "xsi:noNamespaceSchemaLocation='long.xsd'>x</" << name << ">";
  std::ofstream(folder / "dtd.xml") << "<!DOCTYPE " << name << " [<!ELEMENT " << name
                                    << " (#PCDATA)>]><" << name << ">x</" << name << ">";
  // The schema itself is also validated as a file, next to the two documents.
  for (const char* file : {"long.xsd", "schema-hint.xml", "dtd.xml"}) {
    std::u16string message;
    EXPECT_TRUE(IsValid((folder / file).u16string(), message)) << file << ": " << ToUtf8(message);
  }
  fs::remove_all(folder);
}

class AutomationServerXSLT2 : public AutomationServerTest {
protected:
  // Each test gets an XSLT 2 processor from the application. If that fails, the test stops before
  // processor is used.
  void SetUp() override {
    AutomationServerTest::SetUp();
    ASSERT_FALSE(ComFailed(application->GetXSLT2(processor)));
    ASSERT_TRUE(processor);
  }

  // The run's status is kept in status, so a test checks the result text and the status on their
  // own.
  std::u16string RunToString() {
    std::u16string result;
    status = processor->ExecuteAndGetResultAsString(result);
    return result;
  }

  LComRef<IAltovaXSLT2> processor;
  LComStatus status = kComOk;
};

TEST_F(AutomationServerXSLT2, TransformsFilesAndTexts) {
  processor->SetInputXMLFileName(Fixture(u"dtd-valid.xml"));
  processor->SetXSLFileName(Fixture(u"upper-case.xsl"));
  EXPECT_EQ(RunToString(), u"X");
  EXPECT_FALSE(ComFailed(status));

  // Input and stylesheet can also be given as text. The test expects the text given here to be
  // used, not the file names set before it. The tab keeps the count at 8: three letters, the tab,
  // and four letters.
  processor->SetInputXMLFromText(u"<r>tab\there</r>");
  processor->SetXSLFromText(u"<xsl:stylesheet version='2.0' "
                            u"xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                            u"<xsl:output method='text'/><xsl:template match='/'>"
                            u"<xsl:value-of select='string-length(/r)'/></xsl:template>"
                            u"</xsl:stylesheet>");
  EXPECT_EQ(RunToString(), u"8");
  EXPECT_FALSE(ComFailed(status));
}

TEST_F(AutomationServerXSLT2, WritesTheResultFile) {
  const auto folder = std::filesystem::temp_directory_path() / "zantor-xslt2-test";
  std::filesystem::create_directories(folder);
  const auto output = folder / "result.txt";
  // Execute writes the result to the given path. For the input done the stylesheet's result is
  // expected as DONE.
  processor->SetInputXMLFromText(u"<r>done</r>");
  processor->SetXSLFileName(Fixture(u"upper-case.xsl"));
  EXPECT_FALSE(ComFailed(processor->Execute(FromUtf8(output.string()))));
  EXPECT_EQ(ReadFile(output), "DONE");
  std::filesystem::remove_all(folder);
}

TEST_F(AutomationServerXSLT2, OutputThatCannotBeWrittenFailsWithTheReason) {
  processor->SetInputXMLFromText(u"<r/>");
  processor->SetXSLFileName(Fixture(u"upper-case.xsl"));
  // A folder that does not exist makes Execute fail. The last error message names the path and
  // says why.
  EXPECT_TRUE(ComFailed(processor->Execute(u"/nonexistent-folder/result.txt")));
  std::u16string message;
  processor->GetLastErrorMessage(message);
  EXPECT_EQ(message, u"Unable to write the output file /nonexistent-folder/result.txt: its folder "
                     u"does not exist");
}

struct LTransformFailure {
  const char* name;
  const char16_t* input;
  const char16_t* stylesheet; // empty: none
  const char16_t* message_part;
};

class AutomationServerXSLT2Failure : public AutomationServerXSLT2,
                                     public testing::WithParamInterface<LTransformFailure> {};

TEST_P(AutomationServerXSLT2Failure, FailsWithSaxonsMessage) {
  processor->SetInputXMLFileName(Fixture(GetParam().input));
  // An empty stylesheet entry sets an empty file name, which is expected to fail as no stylesheet
  // given. Every case returns empty text and a failed status, with message_part in the error
  // message.
  processor->SetXSLFileName(std::u16string(GetParam().stylesheet).empty()
                                ? std::u16string()
                                : Fixture(GetParam().stylesheet));
  EXPECT_EQ(RunToString(), u"");
  EXPECT_TRUE(ComFailed(status));
  std::u16string message;
  processor->GetLastErrorMessage(message);
  EXPECT_NE(message.find(GetParam().message_part), std::u16string::npos) << ToUtf8(message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutomationServerXSLT2Failure,
    testing::Values(
        LTransformFailure{"UndefinedFunction", u"dtd-valid.xml", u"undefined-function.xsl",
                          u"XPST0017: Cannot find a 1-argument function named"},
        LTransformFailure{"MissingInput", u"missing.xml", u"upper-case.xsl",
                          u"missing.xml (No such file or directory)"},
        LTransformFailure{"NoStylesheet", u"dtd-valid.xml", u"", u"No stylesheet was given."},
        LTransformFailure{"TextThatIsNoRegularFile", u"dtd-valid.xml", u"reads-standard-input.xsl",
                          u"/dev/stdin is not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

// Stand-ins for a server that the registry names instead of the built-in one.
std::vector<std::u16string> StandIn(std::u16string_view mode) {
  // The command is the fixture program followed by a mode argument.
  return {Fixture(u"stand-in-server"), std::u16string(mode)};
}

TEST(AutomationServerStandIn, ServerWhoseProgramIsMissingLeavesNoApplication) {
  // The jar variable points to a missing file. An empty command is then expected to fail with that
  // path in its message.
  setenv("ZANTOR_AUTOMATION_JAR", "/nonexistent/server.jar", 1);
  const struct {
    std::vector<std::u16string> command;
    std::u16string error;
  } cases[] = {
      {{u"/nonexistent/automation-server"},
       u"The automation server's program cannot be run: /nonexistent/automation-server"},
      {{u"no-such-automation-server-program"},
       u"The automation server's program cannot be run: "
       u"no-such-automation-server-program"},
      {{}, u"The automation server is not installed: looked for /nonexistent/server.jar"},
  };
  // Acquire fails for each command with the exact message, and CreateAutomationApplication gives
  // no object. An absolute path and a bare program name that cannot be found both fail as not
  // runnable.
  for (const auto& start : cases) {
    std::u16string error;
    EXPECT_FALSE(LAutomationServerConnection::Acquire(start.command, error));
    EXPECT_EQ(error, start.error);
    EXPECT_FALSE(CreateAutomationApplication(start.command));
  }
  unsetenv("ZANTOR_AUTOMATION_JAR");
}

// The server starts with the first request that needs it; one that does not start fails that
// request and every later one with the reason, without being tried again.
TEST(AutomationServerStandIn, ServerThatDoesNotStartFailsEveryRequest) {
  std::u16string error;
  // Acquire succeeds with the mute mode. Each failed call's reply holds the start failure as its
  // only field.
  auto connection = LAutomationServerConnection::Acquire(StandIn(u"mute"), error);
  ASSERT_TRUE(connection);
  for (int call = 0; call < 2; ++call) {
    std::vector<std::u16string> reply;
    EXPECT_FALSE(connection->Call({u"VALIDATE", u"a.xsd"}, reply));
    EXPECT_EQ(reply, std::vector<std::u16string>{u"The automation server did not start: The "
                                                 u"automation server has ended unexpectedly."});
  }
}

// A document checked against its DTD is validated in the program: no server is started, so
// one that cannot start makes no difference to it.
TEST(AutomationServerStandIn, DocumentWithOnlyADTDNeedsNoServer) {
  LXercesPlatform platform;
  // The DTD-only document must be valid even though the server cannot start. note.xsd is expected
  // to need the server, so its check fails.
  auto application =
      QueryInterface<IAltovaXMLApplication>(CreateAutomationApplication(StandIn(u"mute")));
  ASSERT_TRUE(application);
  LComRef<IAltovaXMLValidator> validator;
  application->GetXMLValidator(validator);
  std::int16_t valid = 0;
  validator->SetInputXMLFileName(Fixture(u"dtd-valid.xml"));
  EXPECT_FALSE(ComFailed(validator->IsValid(valid)));
  EXPECT_NE(valid, 0);
  validator->SetInputXMLFileName(Fixture(u"note.xsd"));
  EXPECT_TRUE(ComFailed(validator->IsValid(valid)));
}

// One file whose check hangs the server costs the files after it nothing: the next request
// starts a new server.
TEST(AutomationServerStandIn, ServerThatTimedOutIsReplacedForTheNextRequest) {
  // A timeout of 1 keeps the hang short. The marker file is removed before and after, so every run
  // starts without it.
  setenv("ZANTOR_AUTOMATION_TIMEOUT", "1", 1);
  const auto marker = std::filesystem::path(ZANTOR_BINARY_DIR) / "stand-in-answered-once";
  std::filesystem::remove(marker);
  std::u16string error;
  auto connection = LAutomationServerConnection::Acquire(
      {Fixture(u"stand-in-server"), u"silent-once", marker.u16string()}, error);
  ASSERT_TRUE(connection);
  std::vector<std::u16string> reply;
  EXPECT_FALSE(connection->Call({u"VALIDATE", u"first.xsd"}, reply));
  EXPECT_EQ(reply, std::vector<std::u16string>{
                       u"The automation server did not answer in time and was stopped."});
  // The second call is expected to succeed on a new server, with 1 as its only reply field.
  EXPECT_TRUE(connection->Call({u"VALIDATE", u"second.xsd"}, reply));
  EXPECT_EQ(reply, std::vector<std::u16string>{u"1"});
  std::filesystem::remove(marker);
  unsetenv("ZANTOR_AUTOMATION_TIMEOUT");
}

struct LFailingServerCase {
  const char* name;
  const char16_t* mode;
  const char16_t* message;
};

class AutomationServerFailing : public testing::TestWithParam<LFailingServerCase> {
protected:
  // Each case sets a timeout of 1, so a server that does not answer is stopped quickly. The
  // timeout is unset afterwards.
  void SetUp() override { setenv("ZANTOR_AUTOMATION_TIMEOUT", "1", 1); }
  void TearDown() override { unsetenv("ZANTOR_AUTOMATION_TIMEOUT"); }

  LXercesPlatform platform;
};

TEST_P(AutomationServerFailing, CallsFailWithAMessage) {
  auto object = CreateAutomationApplication(StandIn(GetParam().mode));
  auto application = QueryInterface<IAltovaXMLApplication>(object);
  ASSERT_TRUE(application);
  LComRef<IAltovaXMLValidator> validator;
  application->GetXMLValidator(validator);
  LComRef<IAltovaXSLT2> processor;
  application->GetXSLT2(processor);
  // Twice: the second call fails the same way (made to a new server where the first one ended
  // or hung).
  for (int call = 0; call < 2; ++call) {
    // valid starts at 1, so the test sees IsValid set it to 0 on failure.
    std::int16_t valid = 1;
    EXPECT_TRUE(ComFailed(validator->IsValid(valid)));
    EXPECT_EQ(valid, 0);
    std::u16string message;
    validator->GetLastErrorMessage(message);
    EXPECT_EQ(message, GetParam().message);
  }
  // The transform through the same application fails too.
  EXPECT_TRUE(ComFailed(processor->Execute(u"out.txt")));
}

// The mode fail refuses requests with its own message, die ends the program, and silent does not
// answer. Each case's message is what GetLastErrorMessage must return.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutomationServerFailing,
    testing::Values(
        LFailingServerCase{"RefusingEveryRequest", u"fail", u"The stand-in refuses VALIDATE."},
        LFailingServerCase{"DyingMidRun", u"die", u"The automation server has ended unexpectedly."},
        LFailingServerCase{"NoLongerAnswering", u"silent",
                           u"The automation server did not answer in time and was stopped."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zantor
