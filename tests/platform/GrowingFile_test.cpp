#include "platform/GrowingFile.h"
#include "platform/Text.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zantor {
namespace {

namespace fs = std::filesystem;

class GrowingFile : public ::testing::Test {
protected:
  void SetUp() override {
    folder =
        fs::temp_directory_path() / ("zantor-growing-" + std::to_string(std::random_device()()));
    fs::create_directories(folder);
    path = folder / "log.xml";
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string Read() const {
    std::stringstream content;
    content << std::ifstream(path, std::ios::binary).rdbuf();
    return content.str();
  }
  ino_t Inode() const {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
  }
  // Another program writes into the file where it is.
  void Overwrite(std::size_t offset, std::string_view bytes) const {
    const int file = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_EQ(::pwrite(file, bytes.data(), bytes.size(), static_cast<off_t>(offset)),
              static_cast<ssize_t>(bytes.size()));
    ::close(file);
  }

  fs::path folder;
  fs::path path;
};

// The bytes of earlier writes are not written again: what another program changed in them
// without changing the file's size stays.
TEST_F(GrowingFile, WritesOnlyWhatWasAddedAndTheNewEnd) {
  LGrowingFile file(FromUtf8(path.string()));
  std::vector<std::string_view> content = {"<log>", "<a/>"};
  ASSERT_TRUE(file.Write(content, "<end/></log>"));
  EXPECT_EQ(Read(), "<log><a/><end/></log>");
  const ino_t inode = Inode();
  Overwrite(0, "<LOG>");
  content.push_back("<b/><c/>");
  ASSERT_TRUE(file.Write(content, "<end/></log>"));
  EXPECT_EQ(Read(), "<LOG><a/><b/><c/><end/></log>");
  ASSERT_TRUE(file.Write(content, "</log>"));
  EXPECT_EQ(Read(), "<LOG><a/><b/><c/></log>");
  EXPECT_EQ(Inode(), inode);
}

TEST_F(GrowingFile, AFileChangedInSizeOrReplacedIsWrittenWhole) {
  LGrowingFile file(FromUtf8(path.string()));
  std::vector<std::string_view> content = {"<log>"};
  ASSERT_TRUE(file.Write(content, "</log>"));
  std::ofstream(path) << "cut";
  content.push_back("<a/>");
  ASSERT_TRUE(file.Write(content, "</log>"));
  EXPECT_EQ(Read(), "<log><a/></log>");

  fs::remove(path);
  std::ofstream(path) << "<other>....</other>";
  ASSERT_TRUE(file.Write(content, "<!---->"));
  EXPECT_EQ(Read(), "<log><a/><!---->");
}

// Run in a child process of the test (it changes the process); 0 when all went as expected.
int WriteToAFullDisk(const fs::path& path) {
  LGrowingFile file(FromUtf8(path.string()));
  std::vector<std::string_view> content = {"<log>", "<a/>"};
  if (!file.Write(content, "<end/></log>")) {
    return 1;
  }
  // Room for the old end and a few bytes more, not for the new file element.
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{25, 25};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  content.push_back("<b>far too long to fit</b>");
  const LFileWrite failed = file.Write(content, "<end/></log>");
  return !failed.written && failed.reason == u"File too large" ? 0 : 2;
}

// A write that fails in the middle (a full disk) leaves the file as the last write left it.
TEST_F(GrowingFile, AFailedWriteLeavesTheLastContent) {
  EXPECT_EXIT(std::_Exit(WriteToAFullDisk(path)), testing::ExitedWithCode(0), "");
  EXPECT_EQ(Read(), "<log><a/><end/></log>");
}

// A file held by this run stays held while it grows: another run cannot take it.
TEST_F(GrowingFile, AHeldFileStaysHeld) {
  LFileLock::LRefusal refusal{};
  std::u16string reason;
  const auto lock = LFileLock::Take(FromUtf8(path.string()), "<log/>", refusal, reason);
  ASSERT_NE(lock, nullptr);
  LGrowingFile file(FromUtf8(path.string()));
  std::vector<std::string_view> content = {"<log>"};
  for (const std::string_view added : {"<a/>", "<b/>"}) {
    content.push_back(added);
    ASSERT_TRUE(file.Write(content, "</log>"));
    const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << added;
    ::close(other);
  }
  EXPECT_EQ(Read(), "<log><a/><b/></log>");
}

} // namespace
} // namespace zantor
