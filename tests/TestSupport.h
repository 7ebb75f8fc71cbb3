#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

// Helpers that the test programs share. A test program's fixtures are in
// tests/<subsystem>/fixtures (ZANTOR_TEST_FIXTURES).
namespace zantor::testing_support {

// The path of a fixture, `name` relative to the test program's fixture folder.
inline std::u16string Fixture(std::string_view name) {
  return (std::filesystem::path(ZANTOR_TEST_FIXTURES) / name).u16string();
}
inline std::u16string Fixture(std::u16string_view name) {
  return (std::filesystem::path(ZANTOR_TEST_FIXTURES) / name).u16string();
}

// The whole content of a file, byte for byte; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// The children of this test program, zombies included, from every thread's list.
inline std::string ChildrenOfThisProcess() {
  std::string children;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    children += ReadFile(task.path() / "children");
  }
  return children;
}

// The process runs: it exists and is no zombie left for its parent to reap.
inline bool IsRunning(const std::string& pid) {
  const std::string stat = ReadFile("/proc/" + pid + "/stat");
  return !stat.empty() && stat.find(") Z ") == std::string::npos;
}

// The process is gone, or only a zombie left for its parent to reap. A killed process takes a
// moment to die after the signal is sent, so it is given a few seconds.
inline bool IsGone(const std::string& pid) {
  for (int attempt = 0; attempt < 500; ++attempt) {
    if (!IsRunning(pid)) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

} // namespace zantor::testing_support
