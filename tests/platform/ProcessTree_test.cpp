#include "platform/ProcessTree.h"
#include "platform/ServerProcess.h"
#include "tests/TestSupport.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>

namespace zantor {
namespace {

using testing_support::IsGone;
using testing_support::IsRunning;

std::unique_ptr<LServerProcess> StartServer(const char16_t* script) {
  std::u16string error;
  auto server = LServerProcess::Start({u"bash", u"-c", script}, error);
  EXPECT_NE(server, nullptr) << std::string(error.begin(), error.end());
  return server;
}

std::string NextLine(LServerProcess& server) {
  std::string line;
  EXPECT_EQ(server.ReadLine(line, 10000), LServerReply::kLine);
  return line;
}

// A program whose parent ended comes to this program, which ends it with the other leftovers;
// the server is spared until it is killed itself.
TEST(ProcessTree, OrphansAreAdoptedAndEndedButKeptChildrenAreSpared) {
  ASSERT_TRUE(AdoptOrphanedDescendants());
  auto server = StartServer(u"(setsid sleep 60 & echo $!); echo $$; exec sleep 60");
  ASSERT_NE(server, nullptr);
  const std::string orphan = NextLine(*server);
  const std::string server_pid = NextLine(*server);
  EndLeftoverDescendants();
  EXPECT_TRUE(IsGone(orphan));
  EXPECT_TRUE(IsRunning(server_pid));
  server->Kill();
  EXPECT_TRUE(IsGone(server_pid));
}

// Whether the server ends at the end of its input or is killed, what it started ends with it.
TEST(ProcessTree, ServerEndsWithWhatItStarted) {
  ASSERT_TRUE(AdoptOrphanedDescendants());
  for (const char16_t* script : {u"setsid sleep 60 & echo $!; cat >/dev/null",
                                 u"setsid sleep 60 & echo $!; trap '' TERM; exec sleep 60"}) {
    auto server = StartServer(script);
    ASSERT_NE(server, nullptr);
    const std::string started = NextLine(*server);
    server.reset();
    EXPECT_TRUE(IsGone(started));
  }
}

} // namespace
} // namespace zantor
