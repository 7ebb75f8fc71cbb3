#include "platform/Directory.h"
#include "platform/Text.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace zantor {
namespace {

namespace fs = std::filesystem;

TEST(FileOpenFailure, SaysWhyAPathCannotBeReadWithoutOpeningPipes) {
  const fs::path folder =
      fs::temp_directory_path() / ("zantor-open-" + std::to_string(std::random_device()()));
  fs::create_directories(folder / "folder");
  std::ofstream(folder / "readable.xml") << "<a/>";
  std::ofstream(folder / "unreadable.xml") << "<a/>";
  fs::permissions(folder / "unreadable.xml", fs::perms::none);
  // Opening a pipe without a writer would wait for ever.
  ASSERT_EQ(::mkfifo((folder / "pipe.xml").c_str(), 0600), 0);
  const struct {
    const char* name;
    std::u16string_view failure;
  } cases[] = {
      {"readable.xml", u""},
      {"missing.xml", u"No such file or directory"},
      {"folder", u"Is a directory"},
      {"pipe.xml", u"Not a regular file"},
      // The superuser reads any file.
      {"unreadable.xml", ::geteuid() == 0 ? u"" : u"Permission denied"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileOpenFailure(FromUtf8((folder / c.name).string())), c.failure) << c.name;
  }
  // A file of /proc looks regular, but /proc/kmsg would block its reader.
  EXPECT_EQ(FileOpenFailure(u"/proc/self/status"), u"Not a regular file");
  fs::remove_all(folder);
}

} // namespace
} // namespace zantor
