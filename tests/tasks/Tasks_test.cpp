/*
 * Tests task reading, writing and running against fake COM objects. FakeApplication hands out a
 * FakeXSLT2 that records each call and fails on request. CreateFakeApplication, registered under
 * kAltovaXMLClassId, lets LTaskEngine create applications. Task elements are parsed with Xerces.
 */
#include "core/XercesPlatform.h"
#include "platform/ComFactory.h"
#include "tasks/TaskElementXSLTransformation.h"
#include "tasks/TaskEngine.h"
#include "tasks/XS3PSchemaDocTask.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

namespace zantor {
namespace {

using namespace xercesc;

// A scripted XSLT 2.0 processor: records the calls and fails the one named in `fail_at`.
class FakeXSLT2 : public IAltovaXSLT2 {
public:
  // Only the file-name setters and Execute are recorded; the text forms always fail, so a task
  // calling them would fail.
  LComStatus SetInputXMLFileName(std::u16string_view path) override {
    return Record(u"input " + std::u16string(path));
  }
  LComStatus SetInputXMLFromText(std::u16string_view) override { return kComFail; }
  LComStatus SetXSLFileName(std::u16string_view path) override {
    return Record(u"xsl " + std::u16string(path));
  }
  LComStatus SetXSLFromText(std::u16string_view, std::u16string_view) override { return kComFail; }
  LComStatus Execute(std::u16string_view output_path) override {
    return Record(u"execute " + std::u16string(output_path));
  }
  LComStatus ExecuteAndGetResultAsString(std::u16string&) override { return kComFail; }
  // Always succeeds with a fixed message, which the tests expect to find as the task's error text
  // after a failed call.
  LComStatus GetLastErrorMessage(std::u16string& message) override {
    message = u"server says no";
    return kComOk;
  }

  // A call fails when its text starts with fail_at, so "execute" matches whatever the output path
  // is, and an empty fail_at fails nothing. Failing calls are recorded too, so calls.back() names
  // the step that failed.
  LComStatus Record(std::u16string call) {
    const bool fails = call.starts_with(fail_at) && !fail_at.empty();
    calls.push_back(std::move(call));
    return fails ? kComFail : kComOk;
  }

  std::vector<std::u16string> calls;
  std::u16string fail_at;
};

class FakeApplication : public IAltovaXMLApplication {
public:
  // live counts objects not yet destroyed and created counts factory calls, so the engine test can
  // tell how many applications were made and how many are still held.
  FakeApplication() { ++live; }
  ~FakeApplication() override { --live; }
  // Fails once a test sets processor to null, which lets a task run without a processor.
  LComStatus GetXSLT2(LComRef<IAltovaXSLT2>& result) override {
    if (!processor) {
      return kComFail;
    }
    result = processor;
    return kComOk;
  }
  LComStatus GetXMLValidator(LComRef<IAltovaXMLValidator>&) override { return kComFail; }

  LComRef<FakeXSLT2> processor = MakeComObject<FakeXSLT2>();
  static inline int live = 0;
  static inline int created = 0;
};

LComRef<LComObject> CreateFakeApplication() {
  ++FakeApplication::created;
  return MakeComObject<FakeApplication>();
}

class TasksTest : public ::testing::Test {
protected:
  // A `task` element parsed from text, as the settings reader hands it over.
  const DOMElement* TaskElement(const std::string& xml) {
    // A new parser per call keeps the returned element valid until the next call, since the Xerces
    // parser owns the document it builds.
    parser = std::make_unique<XercesDOMParser>();
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "task");
    parser->parse(source);
    return parser->getDocument()->getDocumentElement();
  }

  LXercesPlatform platform;
  std::unique_ptr<XercesDOMParser> parser;
};

TEST_F(TasksTest, TypeNamesMapToKindsExactly) {
  const struct {
    const char* xml;
    std::int32_t kind;
  } cases[] = {
      {"<task type='transformxsl'/>", kXSLTransformationTask},
      {"<task type='xs3p_schemadoc'/>", kXS3PSchemaDocTask},
      {"<task type='TransformXSL'/>", kNoTask},
      {"<task type='dsig_sign'/>", kNoTask},
      {"<task/>", kNoTask},
  };
  // Type names match exactly and case-sensitively. A null element, an unknown or missing type and
  // a differently cased name all give kNoTask and no task.
  EXPECT_EQ(GetTaskKind(nullptr), kNoTask);
  EXPECT_EQ(CreateTask(nullptr), nullptr);
  for (const auto& c : cases) {
    const DOMElement* element = TaskElement(c.xml);
    EXPECT_EQ(GetTaskKind(element), c.kind) << c.xml;
    auto task = CreateTask(element);
    EXPECT_EQ(task ? task->GetKind() : kNoTask, c.kind) << c.xml;
  }
}

TEST_F(TasksTest, ParametersComeFromTheFirstParametersDescendant) {
  LTaskElementXSLTransformation transform;
  EXPECT_FALSE(transform.ReadFromElement(nullptr));
  // A task element without parameters is not read.
  EXPECT_FALSE(transform.ReadFromElement(TaskElement("<task type='transformxsl'/>")));
  // The first parameters element in document order is used even when it is nested, so
  // output='ignored' is never read and the output stays empty.
  EXPECT_TRUE(transform.ReadFromElement(
      TaskElement("<task type='transformxsl'><x><parameters input='in.xml' stylesheet='s.xsl'/>"
                  "</x><parameters output='ignored'/></task>")));
  EXPECT_EQ(transform.GetInput(), u"in.xml");
  EXPECT_EQ(transform.GetStylesheet(), u"s.xsl");
  EXPECT_EQ(transform.GetOutput(), u"");

  LXS3PSchemaDocTask schema_doc;
  // This task reads its parameters without needing a type attribute.
  EXPECT_TRUE(schema_doc.ReadFromElement(
      TaskElement("<task><parameters schema='a.xsd' output='a.html'/></task>")));
  EXPECT_EQ(schema_doc.GetSchema(), u"a.xsd");
  EXPECT_EQ(schema_doc.GetOutput(), u"a.html");
}

TEST_F(TasksTest, WriteToElementIsTheInverseOfReading) {
  const struct {
    const char* xml;
    const char16_t* type;
  } cases[] = {
      {"<task type='transformxsl'><parameters input='i' stylesheet='s' output='o'/></task>",
       u"transformxsl"},
      {"<task type='xs3p_schemadoc'><parameters schema='a.xsd' output='o'/></task>",
       u"xs3p_schemadoc"},
  };
  for (const auto& c : cases) {
    auto task = CreateTask(TaskElement(c.xml));
    ASSERT_TRUE(task->ReadFromElement(TaskElement(c.xml)));
    DOMDocument* document = parser->getDocument();
    DOMElement* written = document->createElement(u"task");
    // The call with a null element is made first, to show it is accepted before the real write.
    task->WriteToElement(document, nullptr);
    task->WriteToElement(document, written);
    EXPECT_EQ(std::u16string(written->getAttribute(u"type")), c.type);
    // Reading the written element into a new task and writing it again must give an equal node, so
    // a write loses nothing that reading takes.
    auto copy = CreateTask(written);
    ASSERT_TRUE(copy->ReadFromElement(written));
    DOMElement* rewritten = document->createElement(u"task");
    copy->WriteToElement(document, rewritten);
    EXPECT_TRUE(rewritten->isEqualNode(written)) << c.xml;
  }
}

// The number is padded to at least four digits and put before the last extension. A folder's
// trailing slashes and backslashes become one slash, and a template without an extension keeps a
// bare dot. So an empty folder and template with number 0 give /0000.
TEST(GenerateOutputName, FolderStemNumberAndExtension) {
  const struct {
    const char16_t* folder;
    const char16_t* name_template;
    std::int32_t number;
    const char16_t* expected;
  } cases[] = {
      {u"", u"", 0, u"/0000."},
      {u"/out/", u"report.html", 7, u"/out/report0007.html"},
      {u"/out\\\\/", u"report", 7, u"/out/report0007."},
      {u"out", u"a.b.xml", 12345, u"out/a.b12345.xml"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GenerateOutputName(c.folder, c.name_template, c.number), c.expected)
        << std::string(c.expected, c.expected + std::char_traits<char16_t>::length(c.expected));
  }
}

TEST_F(TasksTest, TransformationRunsAndGeneratesAMissingOutputName) {
  LTaskElementXSLTransformation task;
  EXPECT_FALSE(task.Run());
  EXPECT_EQ(task.GetErrorText(), u"AltovaXML is not available.");

  task.ReadFromElement(TaskElement("<task><parameters input='in.xml' stylesheet='s.xsl'/></task>"));
  auto application = MakeComObject<FakeApplication>();
  task.SetAltovaApp(application);
  // No output was given, so one is generated from an empty folder and template with number 0,
  // giving /0000. It is kept as the task's output.
  EXPECT_TRUE(task.Run());
  EXPECT_EQ(application->processor->calls,
            (std::vector<std::u16string>{u"input in.xml", u"xsl s.xsl", u"execute /0000."}));
  EXPECT_EQ(task.GetOutput(), u"/0000.");
}

TEST_F(TasksTest, TransformationFailuresKeepOrTakeTheServersMessage) {
  LTaskElementXSLTransformation task;
  auto application = MakeComObject<FakeApplication>();
  task.SetAltovaApp(application);

  // Execute fails after the input and stylesheet were set, and the task takes the processor's
  // message.
  application->processor->fail_at = u"execute";
  EXPECT_FALSE(task.Run());
  EXPECT_EQ(task.GetErrorText(), u"server says no");

  // Without a processor the previous run's text stays.
  application->processor = nullptr;
  EXPECT_FALSE(task.Run());
  EXPECT_EQ(task.GetErrorText(), u"server says no");
}

TEST_F(TasksTest, SchemaDocChecksStylesheetThenApplicationThenEveryStep) {
  LXS3PSchemaDocTask task;
  // The missing stylesheet path is reported first, though no application is set either.
  EXPECT_FALSE(task.Run());
  EXPECT_EQ(task.GetErrorText(), u"The path to the XS3P stylesheet is not set.");
  task.SetXS3PStylesheetPath(u"xs3p.xsl");
  EXPECT_FALSE(task.Run());
  EXPECT_EQ(task.GetErrorText(), u"AltovaXML is not available.");

  task.ReadFromElement(TaskElement("<task><parameters schema='a.xsd'/></task>"));
  // Each step fails in turn, and the failing call is the last one recorded, so no step runs after
  // a failure.
  for (const char16_t* failing : {u"input", u"xsl", u"execute"}) {
    auto application = MakeComObject<FakeApplication>();
    application->processor->fail_at = failing;
    task.SetAltovaApp(application);
    EXPECT_FALSE(task.Run());
    EXPECT_EQ(task.GetErrorText(), u"server says no");
    EXPECT_TRUE(application->processor->calls.back().starts_with(failing));
  }
  auto application = MakeComObject<FakeApplication>();
  task.SetAltovaApp(application);
  EXPECT_TRUE(task.Run());
  // No output parameter was given, so Execute gets an empty path, unlike the transformation task,
  // which generates a name.
  EXPECT_EQ(application->processor->calls,
            (std::vector<std::u16string>{u"input a.xsd", u"xsl xs3p.xsl", u"execute "}));
}

TEST_F(TasksTest, EngineGivesEveryTransformationRunANewApplication) {
  LTaskEngine engine;
  EXPECT_FALSE(engine.Run(nullptr));

  LTaskElementXSLTransformation transform;
  // A null factory leaves the class unavailable, and the run fails with the same text as a task
  // without an application.
  RegisterComClass(kAltovaXMLClassId, nullptr);
  EXPECT_FALSE(engine.Run(&transform));
  EXPECT_EQ(transform.GetErrorText(), u"AltovaXML is not available.");

  RegisterComClass(kAltovaXMLClassId, &CreateFakeApplication);
  FakeApplication::created = 0;
  EXPECT_TRUE(engine.Run(&transform));
  EXPECT_EQ(FakeApplication::live, 1); // held by the task alone
  EXPECT_TRUE(engine.Run(&transform));
  EXPECT_EQ(FakeApplication::created, 2);
  EXPECT_EQ(FakeApplication::live, 1); // the first one was released when the second came

  LXS3PSchemaDocTask schema_doc;
  schema_doc.SetXS3PStylesheetPath(u"xs3p.xsl");
  // The engine creates no application for the schema doc task: created stays 2, and the run fails
  // as one without an application.
  EXPECT_FALSE(engine.Run(&schema_doc));
  EXPECT_EQ(schema_doc.GetErrorText(), u"AltovaXML is not available.");
  EXPECT_EQ(FakeApplication::created, 2);
  // The null factory is registered again so that later tests find no class.
  RegisterComClass(kAltovaXMLClassId, nullptr);
}

} // namespace
} // namespace zantor
