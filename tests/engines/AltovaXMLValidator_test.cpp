/*
 * Tests LAltovaXMLValidator against a scripted COM application whose validator records every file
 * it is asked to check and answers from the shared LFakeServer settings. Each Validate call builds
 * an engine around a fresh LFakeApplication or around none, prepares it and validates one fixture.
 * Tests then inspect both the results and server.validated. The cases cover a document without a
 * reference that never reaches the server, a schema file that does, an invalid verdict turned into
 * one error entry, and three ways of getting no verdict.
 */
#include "core/XercesPlatform.h"
#include "engines/AltovaXMLValidator.h"

#include <gtest/gtest.h>

namespace zantor {
namespace {

// Fixture folder as UTF-16, made by joining the u"" prefix to the build's ZANTOR_TEST_FIXTURES
// literal.
const std::u16string kFixtures = u"" ZANTOR_TEST_FIXTURES;

// What the fake server says about every file, and what it was asked.
struct LFakeServer {
  // When false, GetXMLValidator still reports success but leaves the validator reference empty.
  bool hand_out_validator = true;
  LComStatus status = kComOk;
  // Returned by IsValid as the verdict. The default -1 gives the valid result of the schema test,
  // and tests set 0 for an invalid one.
  std::int16_t valid = -1;
  std::u16string message;
  // Every path handed to IsValid, in order, so tests can check whether and what the engine passed
  // on.
  std::vector<std::u16string> validated;
};

class LFakeValidator : public IAltovaXMLValidator {
public:
  explicit LFakeValidator(LFakeServer& server) : server(server) {}
  LComStatus SetInputXMLFileName(std::u16string_view file) override {
    path = file;
    return kComOk;
  }
  // Records the path set earlier, then returns the scripted verdict together with the scripted
  // status, even when that status is a failure.
  LComStatus IsValid(std::int16_t& valid) override {
    server.validated.push_back(path);
    valid = server.valid;
    return server.status;
  }
  LComStatus GetLastErrorMessage(std::u16string& message) override {
    message = server.message;
    return kComOk;
  }

private:
  LFakeServer& server;
  std::u16string path;
};

class LFakeApplication : public IAltovaXMLApplication {
public:
  explicit LFakeApplication(LFakeServer& server) : server(server) {}
  LComStatus GetXSLT2(LComRef<IAltovaXSLT2>&) override { return kComFail; }
  // Reports kComOk whether or not a validator is handed out.
  LComStatus GetXMLValidator(LComRef<IAltovaXMLValidator>& validator) override {
    if (server.hand_out_validator) {
      validator = MakeComObject<LFakeValidator>(server);
    }
    return kComOk;
  }

private:
  LFakeServer& server;
};

class AltovaXMLValidatorTest : public testing::Test {
protected:
  // When with_application is false, the engine gets a null application. The engine is local, so
  // the returned results must outlive it.
  std::unique_ptr<LValidateResults> Validate(std::u16string_view fixture, bool with_application) {
    LAltovaXMLValidator engine(with_application ? MakeComObject<LFakeApplication>(server)
                                                : nullptr);
    EXPECT_TRUE(engine.Prepare());
    LValidationItem item;
    item.path = kFixtures + u"/" + std::u16string(fixture);
    return engine.Validate(item);
  }

  // Declared before server, so it is built before any engine and outlives each of them.
  LXercesPlatform platform;
  LFakeServer server;
};

// The server is never asked, done stays false and there are no entries.
TEST_F(AltovaXMLValidatorTest, DocumentWithoutReferenceIsNotHandedToTheServer) {
  auto results = Validate(u"no-reference.xml", true);
  EXPECT_FALSE(results->done);
  EXPECT_FALSE(results->schema_dtd_ref);
  EXPECT_EQ(results->GetResultCount(), 0u);
  EXPECT_TRUE(server.validated.empty());
}

TEST_F(AltovaXMLValidatorTest, SchemaFileIsHandedToTheServerWithoutAReference) {
  auto results = Validate(u"schema-without-reference.xsd", true);
  ASSERT_EQ(server.validated.size(), 1u);
  EXPECT_EQ(server.validated[0], kFixtures + u"/schema-without-reference.xsd");
  EXPECT_TRUE(results->is_schema);
  EXPECT_FALSE(results->schema_dtd_ref);
  EXPECT_TRUE(results->done);
  EXPECT_TRUE(results->valid);
  EXPECT_EQ(results->GetResultCount(), 0u);
  // Asking for an index past the count gives nullptr.
  EXPECT_EQ(results->GetResult(0), nullptr);
}

TEST_F(AltovaXMLValidatorTest, InvalidDocumentYieldsOneErrorWithTheServersMessage) {
  server.valid = 0;
  server.message = u"line 3, column 2: Element type \"x\" must be declared.";
  auto results = Validate(u"doctype-only.xml", true);
  EXPECT_TRUE(results->done);
  EXPECT_FALSE(results->valid);
  EXPECT_TRUE(results->schema_dtd_ref);
  ASSERT_EQ(results->GetResultCount(), 1u);
  const LValidateResultEntry* entry = results->GetResult(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->type, kErrorType);
  // The server's message is copied whole into description; line and column stay 0 instead of being
  // read from its text.
  EXPECT_EQ(entry->line, 0);
  EXPECT_EQ(entry->column, 0);
  EXPECT_EQ(entry->description, server.message);
}

// Without an answer from the server there is no verdict: done stays false and the file yields
// one undefined entry by the count rule.
struct LNoVerdictCase {
  // Names the case in test output and in the instance name.
  const char* name;
  bool with_application;
  bool hand_out_validator;
  LComStatus status;
  // Expected value of results->general; only the case whose server call fails expects the server's
  // message there.
  const char16_t* general;

  // Printed by name: the bytes of the struct include padding, which leak checkers flag.
  friend void PrintTo(const LNoVerdictCase& c, std::ostream* out) { *out << c.name; }
};

class AltovaXMLValidatorNoVerdict : public AltovaXMLValidatorTest,
                                    public testing::WithParamInterface<LNoVerdictCase> {};

// Every case sets the same server message, yet gives done and valid false and one kUndefinedType
// entry with an empty description.
TEST_P(AltovaXMLValidatorNoVerdict, LeavesTheFileUnchecked) {
  server.hand_out_validator = GetParam().hand_out_validator;
  server.status = GetParam().status;
  server.message = u"The automation server has ended unexpectedly.";
  auto results = Validate(u"doctype-only.xml", GetParam().with_application);
  EXPECT_FALSE(results->done);
  EXPECT_FALSE(results->valid);
  EXPECT_EQ(results->general, GetParam().general);
  ASSERT_EQ(results->GetResultCount(), 1u);
  const LValidateResultEntry* entry = results->GetResult(0);
  EXPECT_EQ(entry->type, kUndefinedType);
  EXPECT_EQ(entry->description, u"");
}

// The third argument names each instance after its case, e.g. "ServerGone".
INSTANTIATE_TEST_SUITE_P(
    Cases, AltovaXMLValidatorNoVerdict,
    testing::Values(LNoVerdictCase{"NoApplication", false, true, kComOk, u""},
                    LNoVerdictCase{"NoValidatorObject", true, false, kComOk, u""},
                    LNoVerdictCase{"ServerGone", true, true, kComFail,
                                   u"The automation server has ended unexpectedly."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zantor
