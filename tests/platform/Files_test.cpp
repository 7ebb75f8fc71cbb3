/*
 * Exercises the file-writing helpers on real temporary folders. Covered are replacement by rename
 * through symbolic links, a size limit standing in for a full disk, and a read-only folder. The
 * latter two run in a child process through EXPECT_EXIT, because they change process limits or the
 * user. Other tests check LFileLock across replacements, and that pipes, folders and kernel
 * interface files are refused without blocking. Each test makes its own randomly named folder and
 * removes it at the end.
 */
#include "platform/Directory.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "tests/TestSupport.h"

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

using testing_support::ReadFile;

// A random suffix keeps separate runs from sharing a folder.
fs::path NewFolder(const std::string& name) {
  const fs::path folder =
      fs::temp_directory_path() / ("zantor-" + name + "-" + std::to_string(std::random_device()()));
  fs::create_directories(folder);
  return folder;
}

std::u16string PathText(const fs::path& path) {
  return FromUtf8(path.string());
}

// Used after writes to show that no temporary or lock file was left in the folder.
std::size_t EntriesIn(const fs::path& folder) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Another process's attempt to lock the file, as a second run's would be.
bool OthersCanLock(const fs::path& path) {
  // A separate open gives its own open file description, so flock conflicts even with a lock this
  // same process holds through LFileLock.
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // LOCK_NB makes the attempt return at once instead of waiting for the holder.
  const bool locked = file >= 0 && ::flock(file, LOCK_EX | LOCK_NB) == 0;
  ::close(file);
  return locked;
}

TEST(WriteFileAtomically, WritesThroughASymbolicLinkAndLeavesNothingElse) {
  const fs::path folder = NewFolder("links");
  fs::create_directory(folder / "real");
  std::ofstream(folder / "real" / "log.xml") << "old";
  fs::create_symlink("real/log.xml", folder / "log.xml");
  // The target of this link does not exist yet.
  fs::create_symlink(folder / "real" / "new.xml", folder / "dangling.xml");

  const LFileWrite written = WriteFileAtomically(PathText(folder / "log.xml"), "new");
  EXPECT_TRUE(written.written);
  // The file was replaced by a rename, not written in place.
  EXPECT_FALSE(written.in_place);
  // The link's missing target is created through the link.
  EXPECT_TRUE(WriteFileAtomically(PathText(folder / "dangling.xml"), "created"));
  EXPECT_TRUE(fs::is_symlink(folder / "log.xml"));
  EXPECT_EQ(ReadFile(folder / "real" / "log.xml"), "new");
  EXPECT_EQ(ReadFile(folder / "real" / "new.xml"), "created");
  // The real folder holds log.xml and new.xml; the top folder holds real and the two links, so
  // nothing else was left behind.
  EXPECT_EQ(EntriesIn(folder / "real"), 2u);
  EXPECT_EQ(EntriesIn(folder), 3u);
  fs::remove_all(folder);
}

// Run in a child process of the test (they change the process); 0 when all went as expected.
int WriteToAFullDisk(const fs::path& log, const fs::path& side) {
  // With SIGXFSZ ignored, a write past the limit fails with "File too large" instead of ending the
  // child.
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{10, 10};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  const LFileWrite copy = WriteFileAtomically(PathText(log), "a content too long to fit");
  const LFileWrite piece = AppendToFile(PathText(side), "<file>too long</file>");
  // Exit 0 only when both writes fail and the append names the size error; anything else gives 1.
  return !copy.written && !piece.written && piece.reason == u"File too large" ? 0 : 1;
}

int WriteAsOrdinaryUser(const fs::path& log) {
  // Running as root, the child drops to user and group 65534, the group first while root may still
  // change it; 2 marks that this failed.
  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
    return 2;
  }
  const LFileWrite written = WriteFileAtomically(PathText(log), "new");
  // Expected: the write succeeds in place while the reason still records "Permission denied".
  return written.written && written.in_place && written.reason == u"Permission denied" ? 0 : 1;
}

// A file that cannot be written past a size stands in for a full disk: a failed write keeps the
// old content, and an append written in part is taken back.
TEST(FullDisk, KeepsWholeContents) {
  const fs::path folder = NewFolder("full");
  const fs::path log = folder / "log.xml";
  const fs::path side = folder / "side.xml";
  std::ofstream(log) << "old";
  std::ofstream(side) << "<file/>";
  // The statement runs in a child process; _Exit ends it with the code without running destructors
  // or exit handlers.
  EXPECT_EXIT(std::_Exit(WriteToAFullDisk(log, side)), testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFile(log), "old");
  EXPECT_EQ(ReadFile(side), "<file/>");
  // Only the two original files remain, so no temporary copy is left.
  EXPECT_EQ(EntriesIn(folder), 2u);
  fs::remove_all(folder);
}

// A writable file in a folder that its user cannot write to cannot be replaced by a rename: it
// is written in place. (Run as an ordinary user: root may write to any folder.)
TEST(WriteFileAtomically, WritesInPlaceWhereTheFolderIsReadOnly) {
  const fs::path folder = NewFolder("read-only");
  const fs::path log = folder / "log.xml";
  std::ofstream(log) << "old";
  // The file is readable and writable by all, while the folder loses write permission, so nothing
  // new can be created in it.
  fs::permissions(log, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                           ~fs::perms::others_exec);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  EXPECT_EXIT(std::_Exit(WriteAsOrdinaryUser(log)), testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFile(log), "new");
  // Write permission comes back so that remove_all can delete the folder.
  fs::permissions(folder, fs::perms::owner_all);
  fs::remove_all(folder);
}

TEST(LFileLock, HoldsTheFileAcrossReplacementsUntilReleased) {
  const fs::path folder = NewFolder("lock");
  const std::u16string path = PathText(folder / "log.xml");
  LFileLock::LRefusal refusal{};
  std::u16string reason;
  // Take creates the file with the given content and holds the lock.
  auto lock = LFileLock::Take(path, "<log/>", refusal, reason);
  ASSERT_NE(lock, nullptr);
  EXPECT_FALSE(lock->WritesInPlace());
  EXPECT_EQ(ReadFile(folder / "log.xml"), "<log/>");
  EXPECT_FALSE(OthersCanLock(folder / "log.xml"));

  // Replacement by rename while the lock is held; the lock is expected to hold on the new file
  // under the same path.
  ASSERT_TRUE(WriteFileAtomically(path, "<log>1</log>"));
  EXPECT_EQ(ReadFile(folder / "log.xml"), "<log>1</log>");
  EXPECT_FALSE(OthersCanLock(folder / "log.xml"));
  // A second Take on a held file is refused as held elsewhere.
  EXPECT_EQ(LFileLock::Take(path, "", refusal, reason), nullptr);
  EXPECT_EQ(refusal, LFileLock::LRefusal::kHeldElsewhere);

  lock.reset();
  EXPECT_TRUE(OthersCanLock(folder / "log.xml"));
  // An existing file keeps its content when it is taken again: the empty content does not
  // overwrite "<log>1</log>".
  EXPECT_NE(LFileLock::Take(path, "", refusal, reason), nullptr);
  EXPECT_EQ(ReadFile(folder / "log.xml"), "<log>1</log>");
  // Only the log remains, so neither the lock nor the rename leave extra files.
  EXPECT_EQ(EntriesIn(folder), 1u);
  fs::remove_all(folder);
}

TEST(LFileLock, RefusesWhatCannotBeALogWithoutWaiting) {
  const fs::path folder = NewFolder("refused");
  ASSERT_EQ(::mkfifo((folder / "pipe.xml").c_str(), 0600), 0);
  const struct {
    fs::path path;
    std::u16string reason;
  } cases[] = {
      {folder / "pipe.xml", u"Not a regular file"},
      {folder, u"Not a regular file"},
      {folder / "no-folder" / "log.xml", u"No such file or directory"},
  };
  // Each path is refused as not writable, and the reason text names the cause.
  for (const auto& c : cases) {
    LFileLock::LRefusal refusal{};
    std::u16string reason;
    EXPECT_EQ(LFileLock::Take(PathText(c.path), "", refusal, reason), nullptr) << c.path;
    EXPECT_EQ(refusal, LFileLock::LRefusal::kNotWritable) << c.path;
    EXPECT_EQ(reason, c.reason) << c.path;
  }
  fs::remove_all(folder);
}

TEST(CreateFileAtomically, CreatesANewFileButNeverReplacesOne) {
  const fs::path folder =
      fs::temp_directory_path() / ("zantor-create-" + std::to_string(std::random_device()()));
  fs::create_directories(folder);
  const std::u16string path = FromUtf8((folder / "new.txt").string());

  EXPECT_TRUE(CreateFileAtomically(path, "first"));
  // A second create on an existing path fails and keeps the first content.
  EXPECT_FALSE(CreateFileAtomically(path, "second"));
  EXPECT_EQ(ReadFile(folder / "new.txt"), "first");
  // A missing parent folder makes the create fail.
  EXPECT_FALSE(CreateFileAtomically(FromUtf8((folder / "no-folder" / "x").string()), "x"));
  // No temporary file stays behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  fs::remove_all(folder);
}

TEST(AppendToFile, AppendsToARegularFileAndRefusesAnythingElseWithoutWaiting) {
  const fs::path folder =
      fs::temp_directory_path() / ("zantor-append-" + std::to_string(std::random_device()()));
  fs::create_directories(folder);
  const std::u16string path = FromUtf8((folder / "side.xml").string());

  // The first append creates the missing file.
  EXPECT_TRUE(AppendToFile(path, "old"));
  EXPECT_TRUE(AppendToFile(path, "new"));
  EXPECT_EQ(ReadFile(folder / "side.xml"), "oldnew");
  // A pipe without a reader would block the run for ever.
  const fs::path pipe = folder / "pipe.xml";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(AppendToFile(FromUtf8(pipe.string()), "x"));
  fs::remove_all(folder);
}

TEST(CanReadWholeFile, RefusesAPipeWithoutWaitingForAWriter) {
  const fs::path pipe = fs::temp_directory_path() /
                        ("zantor-settings-pipe-" + std::to_string(std::random_device()()));
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(CanReadWholeFile(FromUtf8(pipe.string())));
  fs::remove(pipe);
}

TEST(KernelInterfaceFiles, AreNotRegularFilesToReadWhateverThePathSays) {
  // /proc/self/status looks like a regular file; a link to it from /tmp is on procfs all the same.
  const fs::path link =
      fs::temp_directory_path() / ("zantor-proc-link-" + std::to_string(std::random_device()()));
  // A link outside /proc to a procfs file; the checks below are expected to follow it.
  fs::create_symlink("/proc/self/status", link);
  std::vector<std::string> paths = {"/proc/self/status", link.string()};
  // /sys/kernel is checked only where it exists.
  if (fs::exists("/sys/kernel")) { // a container may come without /sys
    paths.push_back("/sys/kernel");
  }
  for (const std::string& path : paths) {
    EXPECT_TRUE(IsOnKernelInterfaceFileSystem(FromUtf8(path))) << path;
    EXPECT_TRUE(NamesNonRegularFile(FromUtf8(path))) << path;
    EXPECT_FALSE(CanReadWholeFile(FromUtf8(path))) << path;
  }
  fs::remove(link);
  const fs::path ordinary =
      fs::temp_directory_path() / ("zantor-ordinary-" + std::to_string(std::random_device()()));
  std::ofstream(ordinary) << "<a/>";
  // An ordinary temporary file is neither on a kernel interface file system nor non-regular.
  EXPECT_FALSE(IsOnKernelInterfaceFileSystem(FromUtf8(ordinary.string())));
  EXPECT_FALSE(NamesNonRegularFile(FromUtf8(ordinary.string())));
  fs::remove(ordinary);
}

} // namespace
} // namespace zantor
