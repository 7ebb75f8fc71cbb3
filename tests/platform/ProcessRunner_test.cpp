/*
 * Tests RunProcess, which runs a command line for at most a timeout in milliseconds. It returns an
 * LProcessResult holding standard output and error merged in order, the exit status and whether
 * the child finished. Most cases also check through ChildrenOfThisProcess that no child outlives
 * the call, including after a timeout.
 */
#include "platform/ProcessRunner.h"
#include "platform/ProcessTree.h"
#include "tests/TestSupport.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace zantor {
namespace {

using testing_support::ChildrenOfThisProcess;
using testing_support::IsGone;
using testing_support::ReadFile;

// One table case: the bytes expected on the merged output and the exit status, which is -1 for a
// child killed by a signal.
struct OutputCase {
  const char* name;
  std::u16string_view command_line;
  std::string output;
  int exit_status;
};

class RunProcessOutput : public testing::TestWithParam<OutputCase> {};

TEST_P(RunProcessOutput, CapturesEverythingTheChildWrote) {
  const LProcessResult result = RunProcess(GetParam().command_line, 20000);
  EXPECT_TRUE(result.finished);
  EXPECT_EQ(result.output, GetParam().output);
  EXPECT_EQ(result.exit_status, GetParam().exit_status);
  EXPECT_EQ(ChildrenOfThisProcess(), "");
}

// The 1024 and 1025 byte outputs lie on either side of a power of two, and the megabyte output
// must come back whole without the run stalling.
const OutputCase kOutputCases[] = {
    {"NothingWritten", u"true", "", 0},
    {"ExitStatus", u"bash -c \"exit 3\"", "", 3},
    {"EndedBySignal", u"bash -c \"kill -9 $$\"", "", -1},
    {"Exactly1024Bytes", u"bash -c \"head -c 1024 /dev/zero | tr '\\0' x\"", std::string(1024, 'x'),
     0},
    {"Exactly1025Bytes", u"bash -c \"head -c 1025 /dev/zero | tr '\\0' x\"", std::string(1025, 'x'),
     0},
    {"AMegabyteDoesNotStall", u"bash -c \"head -c 1048576 /dev/zero | tr '\\0' x\"",
     std::string(1048576, 'x'), 0},
    {"NulBytesKept", u"printf \"a\\0b\"", std::string("a\0b", 3), 0},
    {"BothStreamsInOrder", u"bash -c \"echo out; echo err >&2; echo out2\"", "out\nerr\nout2\n", 0},
    {"QuotedArgumentsStayWhole", u"printf \"%s|\" \"a b\" c", "a b|c|", 0},
    {"InputIsEmpty", u"cat", "", 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, RunProcessOutput, testing::ValuesIn(kOutputCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunProcess, OutputBeyondTheLimitIsReadAndDropped) {
  const std::u16string megabyte = u"bash -c \"head -c 1048576 /dev/zero | tr '\\0' x; echo end\"";
  // With a limit of 1000, the first 1000 bytes are kept and output_cut is set, yet the child runs
  // to its end with status 0, so the rest is read and dropped; output exactly at the limit, 5
  // bytes of 5, is not cut.
  const LProcessResult cut = RunProcess(megabyte, 20000, 1000);
  EXPECT_TRUE(cut.finished);
  EXPECT_EQ(cut.exit_status, 0);
  EXPECT_EQ(cut.output, std::string(1000, 'x'));
  EXPECT_TRUE(cut.output_cut);
  const LProcessResult whole = RunProcess(u"printf 12345", 20000, 5);
  EXPECT_EQ(whole.output, "12345");
  EXPECT_FALSE(whole.output_cut);
}

TEST(RunProcess, OutputTextEndsAtTheFirstNul) {
  const LProcessResult result = RunProcess(u"printf \"d\u00e9j\u00e0\\0tail\"", 20000);
  EXPECT_EQ(result.OutputText(), u"d\u00e9j\u00e0");
}

TEST(RunProcess, NoTimeLimitForZeroOrLess) {
  for (const std::int32_t timeout : {0, -1}) {
    // Both 0 and -1 wait out the 0.3 second sleep instead of timing out.
    const LProcessResult result = RunProcess(u"bash -c \"sleep 0.3; echo done\"", timeout);
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.output, "done\n");
  }
}

TEST(RunProcess, MissingProgramIsOneLineOnStandardErrorAndNoOutput) {
  testing::internal::CaptureStderr();
  // A program that cannot be started leaves finished false and writes one line to standard error
  // with the command line as given, quotes included.
  const LProcessResult result = RunProcess(u"zantor-no-such-program \"a b\"", 5000);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Unable to execute: zantor-no-such-program \"a b\"\n");
  EXPECT_FALSE(result.finished);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(ChildrenOfThisProcess(), "");
}

TEST(RunProcess, TimeOutKillsTheWholeGroupAndLeavesNoChild) {
  const auto pids = std::filesystem::path(ZANTOR_BINARY_DIR) / "run-process-timeout.pids";
  std::filesystem::remove(pids);
  // The shell writes its own pid and then its background sleep's pid to a file, so both can be
  // checked after the 300 ms timeout has ended the run.
  const std::u16string command_line = u"bash -c \"echo $$ > '" + pids.u16string() +
                                      u"'; sleep 60 & echo $! >> '" + pids.u16string() +
                                      u"'; echo started; wait\"";
  const LProcessResult result = RunProcess(command_line, 300);
  EXPECT_FALSE(result.finished);
  // The timeout message replaces whatever the child wrote, here "started".
  EXPECT_EQ(result.output, "A timeout occured.");
  EXPECT_EQ(result.exit_status, -1);
  EXPECT_EQ(ChildrenOfThisProcess(), "");
  std::istringstream written(ReadFile(pids));
  std::string child;
  std::string grandchild;
  ASSERT_TRUE(written >> child >> grandchild);
  EXPECT_TRUE(IsGone(child));
  EXPECT_TRUE(IsGone(grandchild));
}

// The program adopts what the child leaves (as Zantor does at start), so that a program in a
// session of its own is still found after the child has ended.
TEST(RunProcess, ProgramsLeftRunningByTheChildEndWithIt) {
  ASSERT_TRUE(AdoptOrphanedDescendants());
  // The shell ends at once, leaving one sleep in its own process group and one in a new session.
  const LProcessResult result =
      RunProcess(u"bash -c \"sleep 60 & echo $!; setsid sleep 60 & echo $!\"", 10000);
  ASSERT_TRUE(result.finished);
  std::istringstream left(result.output);
  std::string in_group;
  std::string own_session;
  ASSERT_TRUE(left >> in_group >> own_session);
  EXPECT_TRUE(IsGone(in_group));
  EXPECT_TRUE(IsGone(own_session));
}

} // namespace
} // namespace zantor
