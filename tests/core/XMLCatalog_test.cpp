#include "core/XMLCatalog.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "tests/XercesTestEnvironment.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace zantor {
namespace {

namespace fs = std::filesystem;

// Catalog files written into a folder of the test's own; lookups answer with absolute URIs,
// which the cases give relative to that folder ("@/").
class XMLCatalogTest : public ::testing::Test {
protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           (std::string("zantor-catalog-") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  void Write(const std::string& name, const std::string& entries) {
    fs::create_directories((root / name).parent_path());
    std::ofstream(root / name) << "<catalog xmlns='urn:oasis:names:tc:entity:xmlns:xml:catalog'"
                               << entries << "</catalog>";
  }
  void Use(const std::vector<std::string>& names) {
    std::vector<std::u16string> files;
    for (const auto& name : names) {
      files.push_back(FromUtf8((root / name).string()));
    }
    catalog.SetFiles(files);
  }
  // The answer with the folder's URI written as "@/".
  std::string Resolve(const std::u16string& public_id, const std::u16string& system_id) {
    std::string answer = ToUtf8(catalog.Resolve(public_id, system_id));
    const std::string base = ToUtf8(FileUriOf(FromUtf8(root.string()))) + "/";
    if (answer.starts_with(base)) {
      answer = "@/" + answer.substr(base.size());
    }
    return answer;
  }

  fs::path root;
  LXMLCatalog catalog;
};

TEST_F(XMLCatalogTest, EntriesOfOneCatalog) {
  Write("catalog.xml", R"(>
    <public publicId="-//A//DTD  Article//EN" uri="article.dtd"/>
    <system systemId="http://example.com/a.dtd" uri="dtd/a.dtd"/>
    <rewriteSystem systemIdStartString="http://example.com/" rewritePrefix="site/"/>
    <rewriteSystem systemIdStartString="http://example.com/deep/" rewritePrefix="deep/"/>
    <systemSuffix systemIdSuffix="/b.dtd" uri="b.dtd"/>
    <systemSuffix systemIdSuffix="x/b.dtd" uri="xb.dtd"/>
    <uri name="http://example.com/s.xsd" uri="s.xsd"/>
    <uri name="http://schemas.example.com/u.xsd" uri="u.xsd"/>
    <rewriteURI uriStartString="http://schemas.example.com/" rewritePrefix="file:///schemas/"/>
    <uriSuffix uriSuffix="/t.xsd" uri="t.xsd"/>
    <group prefer="system" xml:base="system-first/">
      <public publicId="-//B//DTD Book//EN" uri="book.dtd"/>
    </group>
  )");
  Use({"catalog.xml"});
  const struct {
    std::u16string public_id;
    std::u16string system_id;
    std::string target;
  } cases[] = {
      // Public identifiers are compared with white space collapsed.
      {u" -//A//DTD Article//EN ", u"article.dtd", "@/article.dtd"},
      {u"urn:publicid:-:A:DTD+Article:EN", u"", "@/article.dtd"},
      {u"", u"urn:publicid:-:A:DTD+Article:EN", "@/article.dtd"},
      // A system entry goes before a public one, and before rewriting.
      {u"-//A//DTD Article//EN", u"http://example.com/a.dtd", "@/dtd/a.dtd"},
      // The longest start string and the longest suffix win.
      {u"", u"http://example.com/deep/c.dtd", "@/deep/c.dtd"},
      {u"", u"http://example.com/d.dtd", "@/site/d.dtd"},
      {u"", u"http://other.example.com/x/b.dtd", "@/xb.dtd"},
      {u"", u"http://other.example.com/y/b.dtd", "@/b.dtd"},
      // An address is looked up as a system identifier first (s.xsd: rewriteSystem), then as a
      // URI.
      {u"", u"http://example.com/s.xsd", "@/site/s.xsd"},
      {u"", u"http://schemas.example.com/v1/o.xsd", "file:///schemas/v1/o.xsd"},
      {u"", u"http://elsewhere.example.com/t.xsd", "@/t.xsd"},
      {u"", u"http://schemas.example.com/u.xsd", "@/u.xsd"},
      // With prefer="system", a public entry serves only an identifier without a system part;
      // xml:base makes the group's addresses relative to its folder.
      {u"-//B//DTD Book//EN", u"http://unlisted.example.com/book.dtd", ""},
      {u"-//B//DTD Book//EN", u"", "@/system-first/book.dtd"},
      {u"-//C//DTD Unknown//EN", u"http://unlisted.example.com/c.dtd", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Resolve(c.public_id, c.system_id), c.target)
        << ToUtf8(c.public_id) << " " << ToUtf8(c.system_id);
  }
  EXPECT_TRUE(catalog.TakeProblems().empty());
}

TEST_F(XMLCatalogTest, NextCatalogsDelegationAndOrder) {
  Write("first.xml", R"(>
    <delegatePublic publicIdStartString="-//D//" catalog="delegated/short.xml"/>
    <delegatePublic publicIdStartString="-//D//DTD Long" catalog="delegated/long.xml"/>
    <nextCatalog catalog="next/next.xml"/>
    <system systemId="http://example.com/late.dtd" uri="late-in-first.dtd"/>
  )");
  Write("delegated/short.xml", R"(><public publicId="-//D//DTD Short//EN" uri="short.dtd"/>)");
  // The delegated catalogs alone answer: the next catalog's entry for it is not consulted.
  Write("delegated/long.xml", R"(><public publicId="-//D//DTD Long//EN" uri="long.dtd"/>)");
  Write("next/next.xml", R"(>
    <public publicId="-//D//DTD Missing//EN" uri="not-reached.dtd"/>
    <system systemId="http://example.com/next.dtd" uri="next.dtd"/>
    <nextCatalog catalog="../first.xml"/>
  )");
  Write("second.xml", R"(>
    <system systemId="http://example.com/next.dtd" uri="second.dtd"/>
    <system systemId="http://example.com/second.dtd" uri="second-only.dtd"/>
  )");
  Use({"first.xml", "second.xml"});
  EXPECT_EQ(Resolve(u"-//D//DTD Long//EN", u""), "@/delegated/long.dtd");
  EXPECT_EQ(Resolve(u"-//D//DTD Short//EN", u""), "@/delegated/short.dtd");
  EXPECT_EQ(Resolve(u"-//D//DTD Missing//EN", u""), "");
  // Entries of a catalog go before its next catalogs, which go before the catalogs after it; a
  // next catalog that leads back to the first ends the chain.
  EXPECT_EQ(Resolve(u"", u"http://example.com/late.dtd"), "@/late-in-first.dtd");
  EXPECT_EQ(Resolve(u"", u"http://example.com/next.dtd"), "@/next/next.dtd");
  EXPECT_EQ(Resolve(u"", u"http://example.com/second.dtd"), "@/second-only.dtd");
  EXPECT_EQ(Resolve(u"", u"http://example.com/none.dtd"), "");
}

TEST_F(XMLCatalogTest, CatalogsThatCannotBeReadMapNothingAndSaySo) {
  Write("good.xml", R"(><nextCatalog catalog="http://example.com/remote-catalog.xml"/>
                       <nextCatalog catalog="broken.xml"/>
                       <system systemId="http://example.com/a.dtd" uri="a.dtd"/>)");
  std::ofstream(root / "broken.xml") << "<catalog";
  Use({"missing.xml", "good.xml"});
  EXPECT_EQ(Resolve(u"", u"http://example.com/b.dtd"), "");
  EXPECT_EQ(Resolve(u"", u"http://example.com/a.dtd"), "@/a.dtd");
  const std::vector<std::u16string> problems = catalog.TakeProblems();
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_TRUE(problems[0].starts_with(u"the XML catalog file://") &&
              problems[0].find(u"missing.xml cannot be read: ") != std::u16string::npos)
      << ToUtf8(problems[0]);
  EXPECT_EQ(problems[1], u"the XML catalog http://example.com/remote-catalog.xml cannot be read: "
                         u"it is not a local file");
  EXPECT_NE(problems[2].find(u"broken.xml cannot be read: line 1"), std::u16string::npos)
      << ToUtf8(problems[2]);
  // Each catalog is read once: its problem is not told again.
  EXPECT_EQ(Resolve(u"", u"http://example.com/c.dtd"), "");
  EXPECT_TRUE(catalog.TakeProblems().empty());
}

} // namespace
} // namespace zantor
