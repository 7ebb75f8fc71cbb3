/*
 * Tests LFileWalkerFolder and LFileWalkerXMLSpyProject, which offer each file they find to an
 * LFileWalkerCallBack; Recorder keeps those paths as UTF-8. Folder tests build a tree of their own
 * under the temp directory and compare what is offered with the order the file system lists
 * entries in. They cover extension filters, recursion into subfolders, links, link cycles, and the
 * /proc and /sys trees. Project tests give the project walker an item tree held in memory through
 * fake automation interfaces, and check which items it follows.
 */
#include "batch/FileWalkerFolder.h"
#include "batch/FileWalkerXMLSpyProject.h"
#include "platform/Text.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace zantor {
namespace {

namespace fs = std::filesystem;

class Recorder : public LFileWalkerCallBack {
public:
  bool OnFile(const std::u16string& path) override {
    paths.push_back(ToUtf8(path));
    return true;
  }
  std::vector<std::string> paths;
};

class FolderWalk : public ::testing::Test {
protected:
  void SetUp() override {
    // The random seed and the test name keep each test's tree apart from any other.
    root = fs::temp_directory_path() /
           ("zantor-walk-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  void Touch(const std::string& relative) {
    fs::create_directories((root / relative).parent_path());
    std::ofstream(root / relative) << "<a/>";
  }

  std::vector<std::string> Walk(const std::string& folder, bool subfolders,
                                std::vector<std::u16string> extensions) {
    LFileWalkerFolder walker;
    Recorder recorder;
    walker.SetFolder(FromUtf8(folder));
    walker.SetSubfolders(subfolders);
    walker.SetExtensions(extensions);
    walker.SetCallBack(&recorder);
    walker.Walk();
    return recorder.paths;
  }

  // The order in which the file system lists a folder, which the walk keeps.
  std::vector<std::string> Listed(const fs::path& folder) {
    std::vector<std::string> names;
    // The expected order comes from the file system's own listing, so the test does not depend on
    // one particular order.
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.push_back(entry.path().filename());
    }
    return names;
  }

  fs::path root;
};

TEST_F(FolderWalk, OffersFilesInTheFileSystemsOrder) {
  for (const char* name : {"c.XML", "a.XML", "b.XML"}) {
    Touch(name);
  }
  std::vector<std::string> expected;
  for (const auto& name : Listed(root)) {
    expected.push_back(root.string() + "/" + name);
  }
  EXPECT_EQ(Walk(root.string(), false, {u"XML"}), expected);
}

// A subfolder's files take the subfolder's place in the listing; with subfolders off, only the two
// outer files are offered.
TEST_F(FolderWalk, WalksASubfolderBeforeTheEntriesAfterIt) {
  Touch("sub/inner.xml");
  Touch("outer1.xml");
  Touch("outer2.xml");
  std::vector<std::string> expected;
  for (const auto& name : Listed(root)) {
    expected.push_back(root.string() + "/" + (name == "sub" ? "sub/inner.xml" : name));
  }
  EXPECT_EQ(Walk(root.string(), true, {}), expected);
  EXPECT_EQ(Walk(root.string(), false, {}).size(), 2u);
}

TEST_F(FolderWalk, ATrailingSlashIsWalkedLikeThePathWithoutIt) {
  Touch("a.xml");
  EXPECT_EQ(Walk(root.string() + "/", false, {}),
            (std::vector<std::string>{root.string() + "/a.xml"}));
}

// Listed extensions are compared as written against the upper-cased extension, so 'xml' never
// matches. A path with no dot anywhere is not offered even with no filter, while a dot in a folder
// name lets such a file through an empty list.
TEST_F(FolderWalk, FiltersByUpperCaseExtensionOfTheWholePath) {
  struct Case {
    const char* file;
    std::vector<std::u16string> extensions;
    bool offered;
  } cases[] = {
      {"plain/a.xml", {u"XML", u"XSD"}, true},   {"plain/b.XML", {u"XML"}, true},
      {"plain/c.Xsd", {u"XML", u"XSD"}, true},   {"plain/d.xml", {u"xml"}, false},
      {"plain/noextension", {}, false},          {"dotted.d/noextension", {}, true},
      {"dotted.d/noextension", {u"XML"}, false}, {"plain/e.txt", {u"XML"}, false},
  };
  for (const Case& c : cases) {
    // Each case gets an emptied root, so only its own file can be offered.
    fs::remove_all(root);
    Touch(c.file);
    const auto folder = (root / c.file).parent_path().string();
    EXPECT_EQ(Walk(folder, false, c.extensions).size(), c.offered ? 1u : 0u) << c.file;
  }
}

// loop links back to root and must not be walked around again; the broken link is skipped; the
// link to a file is offered under its own path.
TEST_F(FolderWalk, SkipsWhatIsNotARegularFileAndEndsLinkCycles) {
  Touch("sub/a.xml");
  fs::create_symlink(root, root / "sub" / "loop");
  fs::create_symlink(root / "missing", root / "broken.xml");
  fs::create_symlink(root / "sub" / "a.xml", root / "link.xml");
  const auto offered = Walk(root.string(), true, {});
  EXPECT_EQ(std::count(offered.begin(), offered.end(), root.string() + "/sub/a.xml"), 1);
  EXPECT_EQ(std::count(offered.begin(), offered.end(), root.string() + "/link.xml"), 1);
  EXPECT_EQ(offered.size(), 2u);
}

TEST_F(FolderWalk, NeverEntersProcOrSysNorOffersTheirFiles) {
  // Reached directly, through a link to a folder, and through a link to a file: /proc/self/root
  // would lead back into the whole file system, and /proc/kmsg would block its reader.
  fs::create_symlink("/proc/self", root / "process");
  fs::create_symlink("/proc/self/status", root / "status.xml");
  fs::create_symlink("/sys/kernel", root / "kernel");
  Touch("a.xml");
  EXPECT_EQ(Walk(root.string(), true, {}), std::vector<std::string>{root.string() + "/a.xml"});
  // Starting inside /proc or /sys also offers nothing.
  EXPECT_TRUE(Walk("/proc/self", true, {}).empty());
  EXPECT_TRUE(Walk("/sys/kernel", true, {}).empty());
}

// A missing folder, a file given as the folder, and an empty path each offer nothing.
TEST_F(FolderWalk, AMissingFolderOrAFileYieldsNothing) {
  Touch("a.xml");
  EXPECT_TRUE(Walk((root / "missing").string(), true, {}).empty());
  EXPECT_TRUE(Walk((root / "a.xml").string(), true, {}).empty());
  EXPECT_TRUE(Walk("", true, {}).empty());
}

// A project tree held in memory, standing in for XMLSpy's automation.
class FakeItem : public IXMLSpyProjectItem {
public:
  // A negative kind makes GetKind fail; the path is /project/ followed by the name.
  FakeItem(std::u16string name, std::int32_t kind, LComRef<IXMLSpyProjectItems> children = nullptr)
      : name(std::move(name)), kind(kind), children(std::move(children)) {}
  bool GetName(std::u16string& out) override { return out = name, true; }
  bool GetKind(std::int32_t& out) override { return out = kind, kind >= 0; }
  bool GetPath(std::u16string& out) override { return out = u"/project/" + name, true; }
  bool GetChildItems(LComRef<IXMLSpyProjectItems>& out) override { return out = children, true; }
  std::u16string name;
  std::int32_t kind;
  LComRef<IXMLSpyProjectItems> children;
};

class FakeItems : public IXMLSpyProjectItems {
public:
  bool GetCount(std::int32_t& count) override {
    return count = static_cast<std::int32_t>(items.size()), true;
  }
  bool GetItem(std::int32_t index, LComRef<IXMLSpyProjectItem>& item) override {
    // Index 1 names the first item; at throws for an index outside the items.
    return item = items.at(static_cast<std::size_t>(index - 1)), true;
  }
  std::vector<LComRef<IXMLSpyProjectItem>> items;
};

class FakeProject : public IXMLSpyApplication {
public:
  bool GetRootItems(LComRef<IXMLSpyProjectItems>& out) override { return out = root, true; }
  LComRef<FakeItems> root = MakeComObject<FakeItems>();
};

// unreadable.xml, whose kind cannot be read, is skipped. The folder's child is offered between
// a.xml and b.xml only when subfolders are on.
TEST(ProjectWalk, FollowsFoldersWhenSubfoldersAreOn) {
  auto inner = MakeComObject<FakeItems>();
  inner->items.push_back(MakeComObject<FakeItem>(u"inner.xml", IXMLSpyProjectItem::kFile));
  auto project = MakeComObject<FakeProject>();
  project->root->items.push_back(MakeComObject<FakeItem>(u"a.xml", IXMLSpyProjectItem::kFile));
  project->root->items.push_back(
      MakeComObject<FakeItem>(u"folder", IXMLSpyProjectItem::kFolder, inner));
  project->root->items.push_back(MakeComObject<FakeItem>(u"unreadable.xml", -1));
  project->root->items.push_back(MakeComObject<FakeItem>(u"b.xml", IXMLSpyProjectItem::kFile));
  for (bool subfolders : {true, false}) {
    LFileWalkerXMLSpyProject walker(project);
    Recorder recorder;
    walker.SetStartingPath(u"\\");
    walker.SetSubfolders(subfolders);
    walker.SetCallBack(&recorder);
    walker.Walk();
    const std::vector<std::string> expected =
        subfolders
            ? std::vector<std::string>{"/project/a.xml", "/project/inner.xml", "/project/b.xml"}
            : std::vector<std::string>{"/project/a.xml", "/project/b.xml"};
    EXPECT_EQ(recorder.paths, expected);
  }
}

TEST(ProjectWalk, WithoutAnAutomationObjectThereIsNothingToWalk) {
  // With a null automation object the walk offers no file.
  LFileWalkerXMLSpyProject walker(nullptr);
  Recorder recorder;
  walker.SetStartingPath(u"\\");
  walker.SetCallBack(&recorder);
  walker.Walk();
  EXPECT_TRUE(recorder.paths.empty());
}

} // namespace
} // namespace zantor
