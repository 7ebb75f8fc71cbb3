#include "platform/ChildProcess.h"
#include "platform/ProcessTree.h"
#include "tests/TestSupport.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace zantor {
namespace {

using testing_support::IsGone;
using testing_support::IsRunning;

std::unique_ptr<LChildProcess> StartServer(const char16_t* script) {
  std::u16string error;
  auto server =
      LChildProcess::Start({u"bash", u"-c", script}, LChildProcess::LKind::kServer, error);
  EXPECT_NE(server, nullptr) << std::string(error.begin(), error.end());
  return server;
}

// The child's next line of output; what follows it stays in `pending`.
std::string NextLine(LChildProcess& child, std::string& pending) {
  bool cut = false;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    child.ReadOutput(pending, 1 << 20, cut);
    if (const auto end = pending.find('\n'); end != std::string::npos) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      return line;
    }
    child.Wait(std::chrono::milliseconds(10));
  }
  return "";
}

// A program whose parent ended comes to this program, which ends it with the other leftovers;
// the server is spared until it is killed itself.
TEST(ProcessTree, OrphansAreAdoptedAndEndedButKeptChildrenAreSpared) {
  ASSERT_TRUE(AdoptOrphanedDescendants());
  auto server = StartServer(u"(setsid sleep 60 & echo $!); echo $$; exec sleep 60");
  ASSERT_NE(server, nullptr);
  std::string pending;
  const std::string orphan = NextLine(*server, pending);
  const std::string server_pid = NextLine(*server, pending);
  EndLeftoverDescendants();
  EXPECT_TRUE(IsGone(orphan));
  EXPECT_TRUE(IsRunning(server_pid));
  server->End();
  EXPECT_TRUE(IsGone(server_pid));
}

// A child that the program had before its run began (its host's, when the run is a call inside a
// test or a fuzzer) is not the run's: neither the run's clean-up nor its end touches it.
TEST(ProcessTree, ChildrenFromBeforeTheRunAreSpared) {
  auto host_child = StartServer(u"echo $$; exec sleep 60");
  ASSERT_NE(host_child, nullptr);
  std::string pending;
  const std::string host_pid = NextLine(*host_child, pending);
  ASSERT_TRUE(AdoptOrphanedDescendants());
  EndLeftoverDescendants();
  EndAllDescendants();
  EXPECT_TRUE(IsRunning(host_pid));
  host_child->End();
  EXPECT_TRUE(IsGone(host_pid));
}

// Whether the server ends at the end of its input or is killed after its grace, what it started
// ends with it.
TEST(ProcessTree, ServerEndsWithWhatItStarted) {
  ASSERT_TRUE(AdoptOrphanedDescendants());
  for (const char16_t* script : {u"setsid sleep 60 & echo $!; cat >/dev/null",
                                 u"setsid sleep 60 & echo $!; trap '' TERM; exec sleep 60"}) {
    auto server = StartServer(script);
    ASSERT_NE(server, nullptr);
    std::string pending;
    const std::string started = NextLine(*server, pending);
    server->EndGently(std::chrono::milliseconds(300));
    EXPECT_TRUE(IsGone(started));
  }
}

// Run in a child process of the test, which adopts no orphans: what the server started in its
// process group ends with it all the same. 0 when all went as expected.
int EndAForkingServer() {
  auto server = StartServer(u"sleep 60 & echo $!; echo $$; exec sleep 60");
  if (!server) {
    return 1;
  }
  std::string pending;
  const std::string forked = NextLine(*server, pending);
  const std::string server_pid = NextLine(*server, pending);
  if (forked.empty() || ::getpgid(std::stoi(server_pid)) != std::stoi(server_pid)) {
    return 2;
  }
  server->End();
  return IsGone(forked) ? 0 : 3;
}

TEST(ProcessTree, AServerEndsWithItsProcessGroup) {
  EXPECT_EXIT(std::_Exit(EndAForkingServer()), testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace zantor
