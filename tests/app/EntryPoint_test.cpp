#include "tests/app/ProgramRun.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace zantor {
namespace {

using testing_support::RunInProcess;

const std::string kBanner = "XML Zantorix command-line Tool\nZantorix project\n\n\n";

std::string Fixture(const char* name) {
  return std::string(ZANTOR_TEST_FIXTURES) + "/" + name;
}

// The entry point writes its console to the streams it is given, the same texts that the
// program writes to standard output and standard error.
TEST(EntryPoint, WritesItsConsoleToTheStreamsItIsGiven) {
  const auto usage = RunInProcess({"zantor"});
  EXPECT_EQ(usage.exit_code, 2);
  EXPECT_EQ(usage.out, kBanner);
  EXPECT_TRUE(usage.error.starts_with("Usage: zantor [<settings-xml>] | [-v <file 1> ... "))
      << usage.error;

  const std::string good = Fixture("well-formed.xml");
  const std::string bad = Fixture("not-well-formed.xml");
  const auto checked = RunInProcess({"zantor", "-wf", good, bad});
  EXPECT_EQ(checked.exit_code, 0);
  EXPECT_EQ(checked.out, kBanner + good + ": well-formed\n" + bad + ": failed\n");
  EXPECT_EQ(checked.error, bad +
                               ":2:1: error: input ended before all started tags were ended; last "
                               "tag started is 'r'\n");

  const std::string missing = Fixture("no-such-settings.xml");
  const auto batch = RunInProcess({"zantor", missing});
  EXPECT_EQ(batch.exit_code, 7);
  EXPECT_EQ(batch.out, kBanner);
  EXPECT_EQ(batch.error, "Error: Unable to find the settings xml file " + missing + "\n\n");
}

} // namespace
} // namespace zantor
