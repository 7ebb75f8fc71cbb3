/*
 * Tests ScanDocument, which reads one file into an LXMLInfo and returns whether the scan
 * succeeded. The cases cover schema and DTD references on the root element, the schema-instance
 * declaration, document type identifiers, the target namespace, and processing instructions. They
 * also cover namespace declarations located as sibling-indexed paths, the scope of a Schematron
 * include, a guard against location paths outgrowing the document, and the signature namespace.
 * Most cases read fixtures; one writes its own file into the build folder.
 */
#include "core/XMLInfo.h"
#include "tests/TestSupport.h"
#include "tests/XercesTestEnvironment.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

namespace zantor {
namespace {

using testing_support::Fixture;

// One fixture's expected scan; scan_failure defaults to empty, so a case that scans gives only the
// first four values.
struct ReferenceCase {
  const char* fixture;
  bool scans;
  bool references;
  size_t no_namespace_locations;
  const char16_t* scan_failure = u"";
};

class ReferenceTest : public ::testing::TestWithParam<ReferenceCase> {};

// The reference checks run even when the scan fails, which shows that a failed scan leaves no
// references recorded.
TEST_P(ReferenceTest, FindsTheRootElementsReference) {
  const ReferenceCase& c = GetParam();
  LXMLInfo info;
  EXPECT_EQ(ScanDocument(Fixture(c.fixture), info), c.scans);
  EXPECT_EQ(info.ReferencesSchemaOrDTD(), c.references);
  EXPECT_EQ(info.no_ns_schema_locations.size(), c.no_namespace_locations);
  EXPECT_EQ(info.scan_failure, c.scan_failure);
}

// A doctype counts as a reference without its DTD being read; a missing file and a directory both
// fail at opening, with the system's message after "cannot open: ".
INSTANTIATE_TEST_SUITE_P(
    Documents, ReferenceTest,
    ::testing::Values(ReferenceCase{"no-namespace-location.xml", true, true, 1},
                      ReferenceCase{"other-prefix-other-case.xml", true, true, 1},
                      ReferenceCase{"location-before-declaration.xml", true, false, 0},
                      ReferenceCase{"namespace-name-other-case.xml", true, false, 0},
                      ReferenceCase{"location-on-child.xml", true, false, 0},
                      ReferenceCase{"doctype-only.xml", true, true, 0},
                      ReferenceCase{"breaks-its-dtd.xml", true, true, 0},
                      ReferenceCase{"malformed-with-doctype.xml", false, false, 0,
                                    u"not well-formed: line 2, column 9: expected end of tag 'b'"},
                      ReferenceCase{"does-not-exist.xml", false, false, 0,
                                    u"cannot open: No such file or directory"},
                      ReferenceCase{"validation", false, false, 0,
                                    u"cannot open: Is a directory"}));

TEST(ScanDocument, RecordsTheSchemaInstanceDeclaration) {
  LXMLInfo info;
  ASSERT_TRUE(ScanDocument(Fixture("other-prefix-other-case.xml"), info));
  EXPECT_TRUE(info.has_xsi);
  EXPECT_EQ(info.xsi_prefix, u"q");
  EXPECT_EQ(info.xsi_attribute_index, 0);
  EXPECT_EQ(info.xsi_uri, u"http://www.w3.org/2001/XMLSchema-instance");
  // The location attribute's name is kept as written in the document, prefix and letter case
  // included.
  EXPECT_EQ(info.no_ns_schema_location_names.front(), u"q:NONAMESPACESCHEMALOCATION");
  EXPECT_EQ(info.no_ns_schema_locations.front(), u"a.xsd");
}

TEST(ScanDocument, RecordsBothKindsOfLocation) {
  LXMLInfo info;
  ASSERT_TRUE(ScanDocument(Fixture("both-locations.xml"), info));
  ASSERT_EQ(info.schema_locations.size(), 1u);
  // A namespace-location pair stays one string; it is not split at the space.
  EXPECT_EQ(info.schema_locations.front(), u"urn:a a.xsd");
  EXPECT_EQ(info.no_ns_schema_locations.front(), u"b.xsd");
}

TEST(ScanDocument, RecordsTheDocumentTypeWithoutLoadingIt) {
  LXMLInfo info;
  ASSERT_TRUE(ScanDocument(Fixture("doctype-only.xml"), info));
  EXPECT_TRUE(info.has_doctype);
  EXPECT_EQ(info.doctype_system_id, u"a.dtd");
  EXPECT_EQ(info.doctype_public_id, u"");
}

TEST(ScanDocument, RecordsTheTargetNamespace) {
  LXMLInfo info;
  ASSERT_TRUE(ScanDocument(Fixture("target-namespace.xsd"), info));
  EXPECT_EQ(info.target_namespace, u"urn:x");
  EXPECT_FALSE(info.ReferencesSchemaOrDTD());
}

TEST(ScanDocument, KeepsTheLastMatchingProcessingInstructionWithoutQuotes) {
  LXMLInfo info;
  // Given a target, has_pi and pi_data come from the last instruction with that target, stripped
  // of its quotes, while the list keeps all three instructions with their data as written.
  ASSERT_TRUE(ScanDocument(Fixture("two-processing-instructions.xml"), info, u"sch"));
  EXPECT_TRUE(info.has_pi);
  EXPECT_EQ(info.pi_data, u"second.sch");
  ASSERT_EQ(info.processing_instructions.size(), 3u);
  EXPECT_EQ(info.processing_instructions[0].second, u"\"first.sch\"");

  LXMLInfo unnamed;
  ASSERT_TRUE(ScanDocument(Fixture("two-processing-instructions.xml"), unnamed));
  // Without a target no instruction is picked out, yet the list is still filled.
  EXPECT_FALSE(unnamed.has_pi);
  EXPECT_EQ(unnamed.processing_instructions.size(), 3u);
}

TEST(ScanDocument, LocatesEveryNamespaceDeclaration) {
  LXMLInfo info;
  ASSERT_TRUE(ScanDocument(Fixture("sibling-declarations.xml"), info));
  // Locations are paths of name[n] steps, where n counts from 1 among same-named siblings; a
  // default declaration has an empty prefix.
  EXPECT_EQ(info.ns_prefixes, (std::vector<std::u16string>{u"p", u"q", u""}));
  EXPECT_EQ(info.ns_uris, (std::vector<std::u16string>{u"urn:p", u"urn:q", u"urn:d"}));
  EXPECT_EQ(info.ns_locations, (std::vector<std::u16string>{u"a/b[1]", u"a/b[2]", u"a/b[2]/c[1]"}));

  // A name counts among its own siblings only, also when it comes again deeper in between.
  LXMLInfo nested;
  ASSERT_TRUE(ScanDocument(Fixture("same-names-at-several-depths.xml"), nested));
  EXPECT_EQ(nested.ns_locations, (std::vector<std::u16string>{u"a/c[1]/b[2]", u"a/b[2]/b[2]",
                                                              u"a/b[3]", u"a/c[2]/b[1]"}));
}

TEST(ScanDocument, SeesSchematronIncludeOnlyInScope) {
  LXMLInfo in_scope;
  ASSERT_TRUE(ScanDocument(Fixture("schematron-include.sch"), in_scope));
  // The three fixtures show an include seen inside its namespace's scope, missed outside it, and
  // still seen after an inner redeclaration has closed.
  EXPECT_TRUE(in_scope.has_schematron_include);
  LXMLInfo out_of_scope;
  ASSERT_TRUE(ScanDocument(Fixture("include-out-of-scope.xml"), out_of_scope));
  EXPECT_FALSE(out_of_scope.has_schematron_include);
  LXMLInfo outer_still_in_scope;
  ASSERT_TRUE(
      ScanDocument(Fixture("include-after-inner-redeclaration-closes.xml"), outer_still_in_scope));
  EXPECT_TRUE(outer_still_in_scope.has_schematron_include);
}

TEST(ScanDocument, FailsWhenNamespaceLocationsWouldOutgrowTheDocument) {
  // 1,025 declarations below one element with a 64 Ki-character name: a 150 KB document whose
  // location paths would take 128 MiB.
  const std::string name(65536, 'n');
  std::string document = "<" + name + ">";
  for (int i = 0; i < 1025; ++i) {
    document += "<b xmlns:p=\"urn:p\"/>";
  }
  document += "</" + name + ">";
  // No fixture holds this document, so it is written to the build folder and removed after the
  // check.
  const std::string path = ZANTOR_BINARY_DIR "/long-named-parent-of-many-declarations.xml";
  std::ofstream(path) << document;
  LXMLInfo info;
  // Each byte of the path widens to one UTF-16 unit, which keeps an ASCII path unchanged.
  EXPECT_FALSE(ScanDocument(std::u16string(path.begin(), path.end()), info));
  std::remove(path.c_str());
}

TEST(ScanDocument, RecognisesTheSignatureNamespace) {
  LXMLInfo info;
  ASSERT_TRUE(ScanDocument(Fixture("signature-namespace.xml"), info));
  EXPECT_TRUE(info.has_dsig_ns);
  EXPECT_EQ(info.dsig_ns_index, 1);
}

} // namespace
} // namespace zantor
