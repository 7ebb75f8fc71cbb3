#include "platform/Files.h"
#include "platform/Text.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <sys/stat.h>

namespace zantor {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

TEST(CreateFileAtomically, CreatesANewFileButNeverReplacesOne) {
  const fs::path folder =
      fs::temp_directory_path() / ("zantor-create-" + std::to_string(std::random_device()()));
  fs::create_directories(folder);
  const std::u16string path = FromUtf8((folder / "new.txt").string());

  EXPECT_TRUE(CreateFileAtomically(path, "first"));
  EXPECT_FALSE(CreateFileAtomically(path, "second"));
  EXPECT_EQ(ReadFile(folder / "new.txt"), "first");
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

} // namespace
} // namespace zantor
