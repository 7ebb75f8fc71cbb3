#pragma once

#include "core/ValidatorBase.h"
#include "core/XercesPlatform.h"
#include "tests/TestSupport.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

// The outside validators are replaced by scripted stand-ins (tests/engines/fixtures/stand-ins):
// `java` is found first on PATH, `xsv` is copied into an XSV folder. What a stand-in reports is
// chosen by the "stand-in:" comment of the checked document.
namespace zantor::testing_support {

inline const std::filesystem::path kFixtures = ZANTOR_TEST_FIXTURES;

inline LValidationItem Item(const std::u16string& path, std::int32_t timeout) {
  LValidationItem item;
  item.path = path;
  item.timeout = timeout;
  return item;
}

class StandInTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    platform = std::make_unique<LXercesPlatform>();
    const char* path = std::getenv("PATH");
    original_path = path == nullptr ? "/usr/bin:/bin" : path;
  }
  static void TearDownTestSuite() {
    SetSearchPath(original_path);
    platform.reset();
  }
  // The validator programs are looked up on PATH as the engines do in real runs.
  static void SetSearchPath(const std::string& path) { ::setenv("PATH", path.c_str(), 1); }

  void SetUp() override {
    SetSearchPath((kFixtures / "stand-ins").string() + ":" + original_path);
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    work = std::filesystem::path(ZANTOR_BINARY_DIR) / "engines-tests" / test->test_suite_name() /
           test->name();
    std::filesystem::remove_all(work);
    // A space in the folder checks that every path stays one argument.
    std::filesystem::create_directories(work / "checked files");
  }

  // A copy of the document of the given stand-in behaviour in the work folder, under its own
  // name or the one given.
  std::u16string Document(const std::string& behaviour, const std::u16string& name = {}) {
    const auto copy =
        work / "checked files" / (name.empty() ? std::filesystem::path(behaviour + ".xml") : name);
    std::filesystem::copy_file(kFixtures / "documents" / (behaviour + ".xml"), copy,
                               std::filesystem::copy_options::overwrite_existing);
    return copy.u16string();
  }

  // After a time-out, the stand-in and the programs it started must all be ended, and this
  // program must have reaped its child.
  void ExpectNothingLeftOf(const std::u16string& document) {
    EXPECT_EQ(ChildrenOfThisProcess(), "");
    std::istringstream pids(ReadFile(std::filesystem::path(document).string() + ".pids"));
    int count = 0;
    for (std::string pid; pids >> pid; ++count) {
      EXPECT_TRUE(IsGone(pid)) << pid;
    }
    EXPECT_EQ(count, 3);
  }

  std::filesystem::path work;

private:
  static inline std::unique_ptr<LXercesPlatform> platform;
  static inline std::string original_path;
};

} // namespace zantor::testing_support
