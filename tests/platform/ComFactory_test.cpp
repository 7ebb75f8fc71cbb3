/*
 * Checks ReadComInstallation, which reads a server key and tells whether the server is built in,
 * not installed or run by a command line, filling the command arguments in the last case. Each
 * case parses a small registry-file text with a Server key under HKEY_CURRENT_USER, opens that key
 * unless the case has no key lines, and compares both the result and the command vector.
 */
#include "platform/ComFactory.h"
#include "platform/RegistryFile.h"

#include <gtest/gtest.h>

namespace zantor {
namespace {

struct LInstallationCase {
  const char* name;
  // With nullptr the key header is still written, but no key is opened and a null key is passed.
  const char* key_lines; // nullptr: no server key
  // Chooses the reading: the cases show that with false, a non-empty default keeps the built-in
  // server.
  bool local_server;
  LComInstallation installation;
  std::vector<std::u16string> command;
};

class ComInstallation : public testing::TestWithParam<LInstallationCase> {};

TEST_P(ComInstallation, FollowsTheServerKey) {
  const LRegistryFile registry = LRegistryFile::Parse(
      std::string("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Server]\n") +
          (GetParam().key_lines == nullptr ? "" : GetParam().key_lines),
      u"user.reg");
  const auto key = GetParam().key_lines == nullptr ? nullptr : registry.OpenKey(u"Server");
  // The command starts non-empty, so each case also shows that nothing already in it is kept.
  std::vector<std::u16string> command{u"left over"};
  EXPECT_EQ(ReadComInstallation(key.get(), GetParam().local_server, command),
            GetParam().installation);
  EXPECT_EQ(command, GetParam().command);
}

// The command line case shows how quoting splits: the default "/opt/my server/run" --mode "a b"
// gives three arguments without their quotes. A default of only blanks counts as not installed,
// like an empty one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComInstallation,
    testing::Values(
        LInstallationCase{"NoKeyMeansBuiltIn", nullptr, true, LComInstallation::kBuiltIn, {}},
        LInstallationCase{
            "EmptyDefaultMeansNotInstalled", "@=\"\"\n", true, LComInstallation::kNotInstalled, {}},
        LInstallationCase{"KeyWithoutDefaultMeansNotInstalled",
                          "\"Other\"=\"x\"\n",
                          true,
                          LComInstallation::kNotInstalled,
                          {}},
        LInstallationCase{"BlankCommandMeansNotInstalled",
                          "@=\"  \"\n",
                          true,
                          LComInstallation::kNotInstalled,
                          {}},
        LInstallationCase{"CommandLineNamesTheServer",
                          "@=\"\\\"/opt/my server/run\\\" --mode \\\"a b\\\"\"\n",
                          true,
                          LComInstallation::kServerCommand,
                          {u"/opt/my server/run", u"--mode", u"a b"}},
        LInstallationCase{"InProcessLibraryPathKeepsTheBuiltIn",
                          "@=\"msxml4.dll\"\n",
                          false,
                          LComInstallation::kBuiltIn,
                          {}},
        LInstallationCase{"InProcessEmptyDefaultMeansNotInstalled",
                          "@=\"\"\n",
                          false,
                          LComInstallation::kNotInstalled,
                          {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zantor
