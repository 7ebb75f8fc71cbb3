/*
 * Checks that a validating parse which also fills an LXMLInfo record builds the same record as
 * ScanDocument run on its own, keeps the scan's verdict for files it does not validate, and opens
 * each document only once. LOpenCounter takes the place of Xerces-C's global file manager for its
 * lifetime, counting opens by the end of the file name and passing every call on to the manager it
 * replaced. Further tests cover ValidateUnlessDocumentType, which returns no result for documents
 * with a document type declaration, and grammar caching by location, where each document must
 * still get its own schema's verdict and messages.
 */
#include "core/XMLInfo.h"
#include "core/XercesValidator.h"
#include "tests/TestSupport.h"
#include "tests/XercesTestEnvironment.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLFileMgr.hpp>

namespace zantor {
namespace {

using testing_support::Fixture;
using namespace xercesc;

// Stands in front of the program's file manager while it lives and counts the opens of files
// whose name ends with `name`.
class LOpenCounter : public XMLFileMgr {
public:
  // All members, next included, are initialised before this body runs, so next already holds the
  // earlier manager when this object takes the global slot.
  explicit LOpenCounter(std::u16string name) : name(std::move(name)) {
    XMLPlatformUtils::fgFileMgr = this;
  }
  // Puts back the manager found at construction, so counters that overlap must be destroyed in the
  // reverse order of their creation.
  ~LOpenCounter() override { XMLPlatformUtils::fgFileMgr = next; }

  FileHandle fileOpen(const XMLCh* path, bool to_write, MemoryManager* manager) override {
    // Counts a match and still forwards the open, so the parse behaves as it would with the real
    // manager.
    opens += std::u16string_view(path).ends_with(name) ? 1 : 0;
    return next->fileOpen(path, to_write, manager);
  }
  FileHandle fileOpen(const char* path, bool to_write, MemoryManager* manager) override {
    // The narrow overload compares with the name narrowed one code unit at a time, which matches
    // only for ASCII names.
    opens += std::string_view(path).ends_with(std::string(name.begin(), name.end())) ? 1 : 0;
    return next->fileOpen(path, to_write, manager);
  }
  // The other operations only forward, so file handles always belong to the wrapped manager.
  FileHandle openStdIn(MemoryManager* manager) override { return next->openStdIn(manager); }
  void fileClose(FileHandle file, MemoryManager* manager) override {
    next->fileClose(file, manager);
  }
  void fileReset(FileHandle file, MemoryManager* manager) override {
    next->fileReset(file, manager);
  }
  XMLFilePos curPos(FileHandle file, MemoryManager* manager) override {
    return next->curPos(file, manager);
  }
  XMLFilePos fileSize(FileHandle file, MemoryManager* manager) override {
    return next->fileSize(file, manager);
  }
  XMLSize_t fileRead(FileHandle file, XMLSize_t count, XMLByte* buffer,
                     MemoryManager* manager) override {
    return next->fileRead(file, count, buffer, manager);
  }
  void fileWrite(FileHandle file, XMLSize_t count, const XMLByte* buffer,
                 MemoryManager* manager) override {
    next->fileWrite(file, count, buffer, manager);
  }
  XMLCh* getFullPath(const XMLCh* path, MemoryManager* manager) override {
    return next->getFullPath(path, manager);
  }
  XMLCh* getCurrentDirectory(MemoryManager* manager) override {
    return next->getCurrentDirectory(manager);
  }
  bool isRelative(const XMLCh* path, MemoryManager* manager) override {
    return next->isRelative(path, manager);
  }

  // Public, so the tests read it directly after the parse.
  int opens = 0;

private:
  std::u16string name;
  XMLFileMgr* next = XMLPlatformUtils::fgFileMgr;
};

// Each call builds and prepares its own engine, and passes info to the Validate overload that
// fills the record during the same parse.
std::unique_ptr<LValidateResults> ValidateRecording(bool sax_mode, const std::u16string& path,
                                                    LXMLInfo& info) {
  LXercesValidator engine;
  EXPECT_TRUE(engine.Prepare());
  engine.SetSAXMode(sax_mode);
  LValidationItem item;
  item.path = path;
  return engine.Validate(item, info);
}

// Compares the record field by field, so a field not listed here is never compared.
void ExpectSameRecord(const LXMLInfo& made, const LXMLInfo& scanned) {
  EXPECT_EQ(made.ns_prefixes, scanned.ns_prefixes);
  EXPECT_EQ(made.ns_uris, scanned.ns_uris);
  EXPECT_EQ(made.ns_locations, scanned.ns_locations);
  EXPECT_EQ(made.processing_instructions, scanned.processing_instructions);
  EXPECT_EQ(made.has_xsi, scanned.has_xsi);
  EXPECT_EQ(made.xsi_attribute_index, scanned.xsi_attribute_index);
  EXPECT_EQ(made.xsi_prefix, scanned.xsi_prefix);
  EXPECT_EQ(made.xsi_uri, scanned.xsi_uri);
  EXPECT_EQ(made.schema_location_names, scanned.schema_location_names);
  EXPECT_EQ(made.schema_locations, scanned.schema_locations);
  EXPECT_EQ(made.no_ns_schema_location_names, scanned.no_ns_schema_location_names);
  EXPECT_EQ(made.no_ns_schema_locations, scanned.no_ns_schema_locations);
  EXPECT_EQ(made.target_namespace, scanned.target_namespace);
  EXPECT_EQ(made.has_doctype, scanned.has_doctype);
  EXPECT_EQ(made.doctype_public_id, scanned.doctype_public_id);
  EXPECT_EQ(made.doctype_system_id, scanned.doctype_system_id);
  EXPECT_EQ(made.has_schematron_include, scanned.has_schematron_include);
  EXPECT_EQ(made.has_dsig_ns, scanned.has_dsig_ns);
  EXPECT_EQ(made.dsig_ns_index, scanned.dsig_ns_index);
  // The failure text, position, source and message must match as well, so a file the scan refuses
  // must be refused at the same place by the recording parse.
  EXPECT_EQ(made.scan_failure, scanned.scan_failure);
  EXPECT_EQ(made.scan_failure_line, scanned.scan_failure_line);
  EXPECT_EQ(made.scan_failure_column, scanned.scan_failure_column);
  EXPECT_EQ(made.scan_failure_source, scanned.scan_failure_source);
  EXPECT_EQ(made.scan_failure_message, scanned.scan_failure_message);
}

// Documents whose record the validating parse must make as the plain scan does, and whose
// verdict stays what the scan decided: whether there is a grammar, and why a file was not checked.
struct RecordCase {
  const char* fixture;
  bool done;
  bool valid;
  // The expected schema_dtd_ref; when it is false, the file is not validated and its general text
  // must equal the scan's failure.
  bool references;
};

// The bool is the SAX mode, so every record case runs through both parser modes.
class RecordTest : public ::testing::TestWithParam<std::tuple<bool, RecordCase>> {};

TEST_P(RecordTest, IsTheScansRecordAndVerdict) {
  const auto& [sax_mode, c] = GetParam();
  const std::u16string path = Fixture(c.fixture);
  LXMLInfo made;
  const auto results = ValidateRecording(sax_mode, path, made);
  ASSERT_NE(results, nullptr);
  LXMLInfo scanned;
  // The scan's return value is ignored here; only its record is compared.
  ScanDocument(path, scanned);
  ExpectSameRecord(made, scanned);
  EXPECT_EQ(results->done, c.done);
  EXPECT_EQ(results->valid, c.valid);
  EXPECT_EQ(results->schema_dtd_ref, c.references);
  if (!results->schema_dtd_ref) {
    // Not validated: the parse's messages do not count, and `general` says only why.
    EXPECT_EQ(results->GetResultCount(), 0u);
    EXPECT_EQ(results->general, scanned.scan_failure);
  }
}

// Combine gives 2 × 19 = 38 instances. A file that does not exist follows the same path as the
// other refused files: not done, no entries, and the scan's failure as the general text.
INSTANTIATE_TEST_SUITE_P(
    Documents, RecordTest,
    ::testing::Combine(
        ::testing::Bool(),
        ::testing::Values(RecordCase{"validation/valid-no-namespace.xml", true, true, true},
                          RecordCase{"validation/invalid-no-namespace.xml", true, false, true},
                          RecordCase{"validation/valid-namespace.xml", true, true, true},
                          // White space in a location value stays in the record as written.
                          RecordCase{"validation/spaced-locations.xml", true, true, true},
                          RecordCase{"validation/valid-dtd.xml", true, true, true},
                          RecordCase{"validation/warning-dtd.xml", true, false, true},
                          // The external subset is read by the validation alone: its fatal error is
                          // the validation's, the scan runs to the end.
                          RecordCase{"validation/references-malformed-dtd.xml", true, false, true},
                          RecordCase{"validation/malformed-referenced.xml", false, false, false},
                          RecordCase{"validation/unreferenced-invalid.xml", false, false, false},
                          RecordCase{"validation/unreferenced-namespace.xml", false, false, false},
                          RecordCase{"location-before-declaration.xml", false, false, false},
                          RecordCase{"malformed-with-doctype.xml", false, false, false},
                          RecordCase{"breaks-its-dtd.xml", true, false, true},
                          RecordCase{"two-processing-instructions.xml", false, false, false},
                          RecordCase{"sibling-declarations.xml", false, false, false},
                          RecordCase{"signature-namespace.xml", false, false, false},
                          RecordCase{"include-out-of-scope.xml", false, false, false},
                          RecordCase{"target-namespace.xsd", false, false, false},
                          RecordCase{"does-not-exist.xml", false, false, false})));

// What the external subset adds (an entity with markup, default attributes) is not seen by the
// scan, so the record must not take it from the validating parse.
TEST(RecordingParse, LeavesOutWhatOnlyTheExternalSubsetDeclares) {
  // The folder name is fixed; create_directories accepts an existing folder, and both files are
  // rewritten on every run.
  const auto folder = std::filesystem::temp_directory_path() / "zantor-parse-once";
  std::filesystem::create_directories(folder);
  // The external subset adds a default xmlns:d on a, an xmlns:e attribute on b, and an entity
  // whose text holds an element with a namespace declaration and a processing instruction, all
  // seen only once the DTD is read.
  std::ofstream(folder / "a.dtd")
      << "<!ELEMENT a (b*)><!ELEMENT b EMPTY><!ATTLIST a xmlns:d CDATA 'urn:default'>"
         "<!ATTLIST b xmlns:e CDATA #IMPLIED><!ENTITY inner '<b xmlns:e=\"urn:e\"/><?pi x?>'>";
  // The document's own text has only the document type declaration and an entity reference, so the
  // scan finds none of what the entity brings in.
  std::ofstream(folder / "doc.xml") << "<!DOCTYPE a SYSTEM \"a.dtd\">\n<a>&inner;<b/></a>\n";
  for (const bool sax_mode : {true, false}) {
    LXMLInfo made;
    const auto results = ValidateRecording(sax_mode, (folder / "doc.xml").u16string(), made);
    ASSERT_NE(results, nullptr);
    LXMLInfo scanned;
    ScanDocument((folder / "doc.xml").u16string(), scanned);
    // The records must match even though the validating parse has read the subset's namespaces and
    // instruction.
    ExpectSameRecord(made, scanned);
    EXPECT_TRUE(results->done);
    // The subset declares everything the expanded content uses, so the document is valid in both
    // modes.
    EXPECT_TRUE(results->valid);
  }
  std::filesystem::remove_all(folder);
}

TEST(RecordingParse, OpensTheDocumentOnce) {
  for (const char* fixture : {"validation/valid-namespace.xml", "validation/invalid-dtd.xml",
                              "validation/unreferenced.xml"}) {
    for (const bool sax_mode : {true, false}) {
      const std::u16string path = Fixture(fixture);
      // The counter matches from the last slash on, so files of other names, such as a referenced
      // schema or DTD, are not counted.
      LOpenCounter counter(path.substr(path.rfind(u'/')));
      LXMLInfo info;
      ASSERT_NE(ValidateRecording(sax_mode, path, info), nullptr);
      // One open means the record and the validation share a single read of the document rather
      // than one read each.
      EXPECT_EQ(counter.opens, 1) << fixture;
    }
  }
}

// -v leaves documents with a document type declaration to the DTD route: their parse ends before
// the DTD is read, with the plain scan's record; others are validated as usual.
TEST(ValidateUnlessDocumentType, LeavesDocumentTypeDocumentsWithTheScansRecord) {
  // Caching is switched on before Prepare, and this one engine serves every document in the test.
  LXercesValidator engine;
  engine.CacheGrammarsByLocation();
  ASSERT_TRUE(engine.Prepare());
  engine.SetSAXMode(true);
  for (const char* fixture : {"validation/references-malformed-dtd.xml", "validation/valid-dtd.xml",
                              "malformed-with-doctype.xml"}) {
    // A new counter for each fixture; zero opens of malformed.dtd shows that the parse stopped
    // before any external subset of that name was read.
    LOpenCounter dtd_opens(u"/malformed.dtd");
    LValidationItem item;
    item.path = Fixture(fixture);
    LXMLInfo made;
    // A null result means the engine left this document to the DTD route, yet the record is still
    // filled as the scan would fill it.
    EXPECT_EQ(engine.ValidateUnlessDocumentType(item, made), nullptr) << fixture;
    LXMLInfo scanned;
    ScanDocument(item.path, scanned);
    ExpectSameRecord(made, scanned);
    EXPECT_EQ(dtd_opens.opens, 0);
  }
  LValidationItem item;
  item.path = Fixture("validation/valid-namespace.xml");
  LXMLInfo info;
  // A document without a document type declaration still gets a full result from the same engine.
  const auto results = engine.ValidateUnlessDocumentType(item, info);
  ASSERT_NE(results, nullptr);
  EXPECT_TRUE(results->done);
  EXPECT_TRUE(results->valid);
}

// Two schemas of one target namespace, and two no-namespace schemas of one name in two folders:
// the grammars are read once per location, and each document gets the verdict of its own.
TEST(CacheGrammarsByLocation, GivesEachDocumentItsOwnSchemasVerdict) {
  const auto folder = std::filesystem::temp_directory_path() / "zantor-grammar-locations";
  std::filesystem::create_directories(folder / "one");
  std::filesystem::create_directories(folder / "two");
  // Builds a schema whose only element, r, has the given built-in type, with the target attribute
  // text inserted as given, or none when it is empty.
  const auto schema = [](const char* target, const char* type) {
    return std::string("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"") + target +
           "><xs:element name=\"r\" type=\"xs:" + type + "\"/></xs:schema>";
  };
  std::ofstream(folder / "int.xsd") << schema(" targetNamespace=\"urn:x\"", "int");
  std::ofstream(folder / "string.xsd") << schema(" targetNamespace=\"urn:x\"", "string");
  std::ofstream(folder / "one" / "plain.xsd") << schema("", "int");
  std::ofstream(folder / "two" / "plain.xsd") << schema("", "string");
  // Writes a document whose root r carries the given schema reference and text, and returns its
  // path.
  const auto document = [&](const std::filesystem::path& path, const char* reference,
                            const char* value) {
    std::ofstream(path) << "<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                        << reference << ">" << value << "</r>";
    return path.u16string();
  };
  // The two namespaced references share the target namespace urn:x and differ only in location, so
  // a cache keyed by namespace alone would give both documents the same grammar.
  const char* int_reference = "xmlns=\"urn:x\" xsi:schemaLocation=\"urn:x int.xsd\"";
  const char* string_reference = "xmlns=\"urn:x\" xsi:schemaLocation=\"urn:x string.xsd\"";
  const char* plain_reference = "xsi:noNamespaceSchemaLocation=\"plain.xsd\"";
  // Traced in order: int-5 is the first read of int.xsd, and int-a must then fail against the
  // cached int grammar; the two a.xml files name the same relative plain.xsd but resolve it in
  // different folders, int in one and string in two, so only the second is valid; one/7.xml is
  // valid against the int grammar of one.
  const struct {
    std::u16string path;
    bool valid;
  } cases[] = {
      {document(folder / "int-5.xml", int_reference, "5"), true},
      {document(folder / "string-a.xml", string_reference, "a"), true},
      {document(folder / "int-a.xml", int_reference, "a"), false},
      {document(folder / "string-b.xml", string_reference, "b"), true},
      {document(folder / "one" / "a.xml", plain_reference, "a"), false},
      {document(folder / "two" / "a.xml", plain_reference, "a"), true},
      {document(folder / "one" / "7.xml", plain_reference, "7"), true},
  };
  // A document type declaration with an internal subset cannot reuse a cached DTD grammar.
  std::ofstream(folder / "one" / "subset.xml")
      << "<!DOCTYPE r [<!ELEMENT r (#PCDATA)><!ATTLIST r xmlns:xsi CDATA #IMPLIED "
         "xsi:noNamespaceSchemaLocation CDATA #IMPLIED>]>\n"
      << "<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" " << plain_reference
      << ">8</r>";
  // Installed before the engine exists, so every read of int.xsd by any document is counted.
  LOpenCounter int_schema_opens(u"/int.xsd");
  LXercesValidator engine;
  engine.CacheGrammarsByLocation();
  ASSERT_TRUE(engine.Prepare());
  engine.SetSAXMode(true);
  for (const auto& c : cases) {
    LValidationItem item;
    item.path = c.path;
    const auto results = engine.Validate(item);
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->done);
    EXPECT_EQ(results->valid, c.valid) << std::filesystem::path(c.path);
  }
  // Each round checks the subset document with the caching engine and with a fresh engine of its
  // own; equal verdicts and message counts show that no cached grammar took the place of its
  // internal subset.
  for (int round = 0; round < 2; ++round) {
    LValidationItem item;
    item.path = (folder / "one" / "subset.xml").u16string();
    const auto results = engine.Validate(item);
    LXMLInfo info;
    const auto alone = ValidateRecording(true, item.path, info);
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->valid, alone->valid);
    EXPECT_EQ(results->GetResultCount(), alone->GetResultCount());
  }
  // int.xsd serves both int-5.xml and int-a.xml but is opened once, so the second document got the
  // cached grammar.
  EXPECT_EQ(int_schema_opens.opens, 1);
  std::filesystem::remove_all(folder);
}

// A schema whose reading gives a message: each document gets the verdict and the message of a
// check of its own, not only the first one to read it.
TEST(CacheGrammarsByLocation, ServesNoGrammarWhoseReadingGaveMessages) {
  const auto folder = std::filesystem::temp_directory_path() / "zantor-broken-grammar";
  std::filesystem::create_directories(folder);
  // The schema gives r the undeclared type nope, so reading the schema gives a message, while s
  // has a usable type for the document's single element.
  std::ofstream(folder / "b.xsd") << "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                                     "<xs:element name=\"r\" type=\"nope\"/>"
                                     "<xs:element name=\"s\" type=\"xs:int\"/></xs:schema>";
  std::ofstream(folder / "d.xml") << "<s xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                     "xsi:noNamespaceSchemaLocation=\"b.xsd\">5</s>";
  LXercesValidator engine;
  engine.CacheGrammarsByLocation();
  ASSERT_TRUE(engine.Prepare());
  engine.SetSAXMode(true);
  LValidationItem item;
  item.path = (folder / "d.xml").u16string();
  // Three rounds through the caching engine: each must again report the one message and an invalid
  // verdict, not a clean pass from a grammar kept after the first read.
  for (int round = 0; round < 3; ++round) {
    const auto results = engine.Validate(item);
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->done);
    EXPECT_FALSE(results->valid) << round;
    EXPECT_EQ(results->GetResultCount(), 1u) << round;
  }
  std::filesystem::remove_all(folder);
}

} // namespace
} // namespace zantor
