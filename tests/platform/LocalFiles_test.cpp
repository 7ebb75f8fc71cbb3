#include "platform/LocalFiles.h"
#include "platform/Text.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>

namespace zantor {
namespace {

namespace fs = std::filesystem;

// The addresses of every form that the readers hand over: paths, file: URLs (escaped as the
// parsers make them) and network addresses.
TEST(CheckResource, ReadsLocalRegularFilesOnlyWhateverTheAddressForm) {
  const fs::path folder =
      fs::temp_directory_path() / ("zantor-local-" + std::to_string(std::random_device()()));
  fs::create_directories(folder / "a folder");
  std::ofstream(folder / "note 1.dtd") << "<!ELEMENT note (#PCDATA)>";
  // Opening a pipe without a writer would wait for ever.
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  const std::string path = folder.string();
  const struct {
    std::string address;
    LResourceCheck check;
  } cases[] = {
      {path + "/note 1.dtd", LResourceCheck::kLocalFile},
      {"file://" + path + "/note%201.dtd", LResourceCheck::kLocalFile},
      {"file://localhost" + path + "/note%201.dtd", LResourceCheck::kLocalFile},
      {path + "/missing.dtd", LResourceCheck::kLocalFile},
      {path + "/pipe", LResourceCheck::kNotRegularFile},
      {"file://" + path + "/pi%70e", LResourceCheck::kNotRegularFile},
      {"file:" + path + "/pipe#fragment", LResourceCheck::kNotRegularFile},
      {path + "/a folder", LResourceCheck::kNotRegularFile},
      {"/dev/null", LResourceCheck::kNotRegularFile},
      {"/proc/self/status", LResourceCheck::kNotRegularFile},
      {"http://127.0.0.1/note.dtd", LResourceCheck::kNetworkAddress},
      {"FTP://127.0.0.1/note.dtd", LResourceCheck::kNetworkAddress},
      {"file://127.0.0.1" + path + "/note%201.dtd", LResourceCheck::kNetworkAddress},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckResource(FromUtf8(c.address)), c.check) << c.address;
  }
  fs::remove_all(folder);
}

} // namespace
} // namespace zantor
