/*
 * Tests LMSXMLValidator against a scripted COM document that is registered under
 * kMSXMLDocumentClassId in place of the real component. The global `script` records how many
 * documents were created and every property set or call in order. It also sets what Load reports
 * and which member's call returns kComFail. SetUp resets it and registers NewScriptedDocument
 * before each test, and TearDown unregisters it. The tests check the exact call sequence, how a
 * failed load becomes one entry built from the parse error, that unreferenced files are never
 * loaded, that one document serves every file, and how a missing class or a failing call reaches
 * `general`.
 */
#include "core/XercesPlatform.h"
#include "engines/MSXMLValidator.h"
#include "platform/ComFactory.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zantor {
namespace {

// Prefixes the msxml fixture folder, so tests can name fixtures by their base name alone.
std::u16string Fixture(const std::string& name) {
  return testing_support::Fixture("msxml/" + name);
}

// Only the path is set; every other field of the item keeps its default.
LValidationItem Item(const std::string& name) {
  LValidationItem item;
  item.path = Fixture(name);
  return item;
}

// What the scripted document does and what was asked of it, shared with the class factory's
// creator, which takes no arguments.
struct LScript {
  // Incremented by NewScriptedDocument, so it counts how many documents the validator asked the
  // factory for.
  int created = 0;
  // Each entry is the member name followed by "=" and a flag, or by a space and an argument; Call
  // cuts at the first of these to compare with failing_call.
  std::vector<std::u16string> calls;
  // Handed back through Load's `success` argument whatever status the call itself returns.
  bool load_succeeds = true;
  std::u16string failing_call; // the member whose call returns a failure status
};
// A global, because the registered creator takes no arguments; SetUp and the failing-call loop
// reset it with `script = {}`.
LScript script;

class LScriptedParseError : public IXMLDOMParseError {
public:
  LComStatus GetReason(std::u16string& reason) override {
    reason = u"Element 'a' is not declared.";
    return kComOk;
  }
  LComStatus GetSrcText(std::u16string& source_text) override {
    source_text = u"<a/>";
    return kComOk;
  }
  LComStatus GetLine(std::int32_t& line) override {
    line = 7;
    return kComOk;
  }
  LComStatus GetLinepos(std::int32_t& column) override {
    column = 3;
    return kComOk;
  }
};

class LScriptedDocument : public IXMLDOMDocument {
public:
  LComStatus PutAsync(bool async) override { return Call(u"async=" + Flag(async)); }
  LComStatus PutValidateOnParse(bool validate) override {
    return Call(u"validateOnParse=" + Flag(validate));
  }
  LComStatus PutResolveExternals(bool resolve) override {
    return Call(u"resolveExternals=" + Flag(resolve));
  }
  // `success` is set before the call is recorded, so it is filled even when load's status is a
  // failure. Only the part after the last '/' is recorded; with no '/', rfind gives npos and npos
  // + 1 wraps to 0, keeping the whole path.
  LComStatus Load(std::u16string_view path, bool& success) override {
    success = script.load_succeeds;
    return Call(u"load " + std::u16string(path.substr(path.rfind(u'/') + 1)));
  }
  // The parse error object is handed out even when this call's status is a failure.
  LComStatus GetParseError(LComRef<IXMLDOMParseError>& parse_error) override {
    parse_error = MakeComObject<LScriptedParseError>();
    return Call(u"parseError");
  }

private:
  static std::u16string Flag(bool value) { return value ? u"true" : u"false"; }
  // For example, "load dtd-reference.xml" gives the member "load" and "async=false" gives "async";
  // a call with neither separator is compared whole.
  static LComStatus Call(const std::u16string& call) {
    script.calls.push_back(call);
    const std::u16string member = call.substr(0, call.find_first_of(u"= "));
    return member == script.failing_call ? kComFail : kComOk;
  }
};

// The creator registered for the class id; each document it makes is counted.
LComRef<LComObject> NewScriptedDocument() {
  ++script.created;
  return MakeComObject<LScriptedDocument>();
}

class MSXMLValidatorTest : public testing::Test {
protected:
  void SetUp() override {
    // Reset before registering, so `created` and `calls` start empty for every test.
    script = {};
    RegisterComClass(kMSXMLDocumentClassId, NewScriptedDocument);
  }
  // Registering nullptr makes the class unavailable again, so no test inherits the scripted
  // document.
  void TearDown() override { RegisterComClass(kMSXMLDocumentClassId, nullptr); }

  LXercesPlatform platform;
};

// A file that was not checked: not done, not valid, no entry, `general` saying why.
void ExpectUnchecked(const LValidateResults& results, const std::u16string& general,
                     const std::string& file) {
  EXPECT_FALSE(results.done) << file;
  EXPECT_FALSE(results.valid) << file;
  EXPECT_EQ(results.general, general) << file;
  EXPECT_EQ(results.GetResultCount(), 0u) << file;
}

// One validated file makes these calls in this order: three properties set, the load, then the
// parse error read.
const std::vector<std::u16string> kValidationCalls = {u"async=false", u"validateOnParse=true",
                                                      u"resolveExternals=true",
                                                      u"load dtd-reference.xml", u"parseError"};

// The parse error is read even though the load succeeds, yet a successful load leaves no entry.
TEST_F(MSXMLValidatorTest, ValidDocumentIsLoadedWithValidationOnAndHasNoEntry) {
  LMSXMLValidator validator;
  const auto results = validator.Validate(Item("dtd-reference.xml"));
  EXPECT_EQ(script.calls, kValidationCalls);
  EXPECT_EQ(results->path, Fixture("dtd-reference.xml"));
  EXPECT_TRUE(results->schema_dtd_ref);
  EXPECT_FALSE(results->is_schema);
  EXPECT_TRUE(results->done);
  EXPECT_TRUE(results->valid);
  EXPECT_EQ(results->general, u"");
  EXPECT_EQ(results->GetResultCount(), 0u);
  EXPECT_EQ(results->GetResult(0), nullptr);
}

// A failed load yields one error entry whose description joins the parse error's reason and source
// text with "Reason: " and "\nSource: ".
TEST_F(MSXMLValidatorTest, InvalidDocumentHasOneEntryOfReasonAndSource) {
  script.load_succeeds = false;
  LMSXMLValidator validator;
  const auto results = validator.Validate(Item("schema-reference.xml"));
  EXPECT_TRUE(results->done);
  EXPECT_FALSE(results->valid);
  ASSERT_EQ(results->GetResultCount(), 1u);
  const LValidateResultEntry* entry = results->GetResult(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->type, kErrorType);
  EXPECT_EQ(entry->line, 0);
  EXPECT_EQ(entry->column, 0);
  EXPECT_EQ(entry->description, u"Reason: Element 'a' is not declared.\nSource: <a/>");
  EXPECT_EQ(results->GetResult(1), nullptr);
}

// Neither a document without a DTD or schema reference nor a schema file is loaded, so `calls`
// stays empty and `general` stays empty.
TEST_F(MSXMLValidatorTest, DocumentWithoutReferenceIsNotDoneAndNotLoaded) {
  LMSXMLValidator validator;
  for (const char* file : {"no-reference.xml", "note.xsd"}) {
    const auto results = validator.Validate(Item(file));
    EXPECT_FALSE(results->schema_dtd_ref) << file;
    ExpectUnchecked(*results, u"", file);
  }
  EXPECT_TRUE(script.calls.empty());
}

TEST_F(MSXMLValidatorTest, SchemaFileIsMarkedAsSchema) {
  LMSXMLValidator validator;
  EXPECT_TRUE(validator.Validate(Item("note.xsd"))->is_schema);
}

// Two files but one creation: the document made for the first file is reused, and it receives the
// full call sequence twice.
TEST_F(MSXMLValidatorTest, OneDocumentServesEveryFile) {
  LMSXMLValidator validator;
  validator.Validate(Item("dtd-reference.xml"));
  validator.Validate(Item("schema-reference.xml"));
  EXPECT_EQ(script.created, 1);
  EXPECT_EQ(script.calls.size(), 2 * kValidationCalls.size());
}

// Even a file with no reference gets the not-available message, while reference detection still
// runs, as the last check shows.
TEST_F(MSXMLValidatorTest, ComponentNotInstalledIsReportedForEveryFile) {
  RegisterComClass(kMSXMLDocumentClassId, nullptr);
  LMSXMLValidator validator;
  for (const char* file : {"dtd-reference.xml", "no-reference.xml"}) {
    const auto results = validator.Validate(Item(file));
    ExpectUnchecked(*results, u"MSXML is not available!", file);
  }
  EXPECT_TRUE(validator.Validate(Item("dtd-reference.xml"))->schema_dtd_ref);
}

TEST_F(MSXMLValidatorTest, FailingCallLeavesTheFileNotDoneWithTheFailureInGeneral) {
  // A fresh script for each member makes that member the only failing call. The last recorded call
  // starts with it, so the validator stops at the first failure and puts that member's status into
  // `general`.
  for (const char16_t* member :
       {u"async", u"validateOnParse", u"resolveExternals", u"load", u"parseError"}) {
    script = {};
    script.failing_call = member;
    script.load_succeeds = false;
    LMSXMLValidator validator;
    const auto results = validator.Validate(Item("dtd-reference.xml"));
    // Widens the ASCII member name into a std::string for failure messages; this works only
    // because every name is ASCII.
    const std::string name(member, member + std::char_traits<char16_t>::length(member));
    ExpectUnchecked(*results,
                    u"Unable to validate. The MSXML call " + std::u16string(member) +
                        u" failed with status 0x80004005.",
                    name);
    EXPECT_EQ(script.calls.back().substr(0, name.size()), member) << name;
  }
}

} // namespace
} // namespace zantor
