/*
 * Tests LRegistryFile::Parse, which turns the text of a registry export into keys under
 * HKEY_CURRENT_USER. OpenKey and OpenSubKey find those keys without regard to case, and
 * QueryValueSize, ReadValue and ReadRegistryText read their values. Unreadable lines become
 * numbered warnings rather than failures, and the last test reads the user registry through
 * OpenUserKey.
 */
#include "platform/Registry.h"
#include "platform/RegistryFile.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zantor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each value case is appended under this header, in an export with the single key K.
constexpr char kHeader[] = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n";

// The raw bytes of value "V" of key K after parsing the file; false when it was not read.
bool ValueOf(const std::string& file, Bytes& data) {
  // The file names key K and value V in upper case while the lookups use lower case, so every case
  // also checks case-insensitive matching.
  const LRegistryFile parsed = LRegistryFile::Parse(file, u"user.reg");
  auto key = parsed.OpenKey(u"k");
  std::uint32_t size = 0;
  if (key == nullptr || !key->QueryValueSize(u"v", size)) {
    return false;
  }
  data.assign(size, 0);
  EXPECT_TRUE(key->ReadValue(u"V", data.data(), size));
  return true;
}

// Texts come back as UTF-16LE with a two-byte terminator, so "a" is four bytes. Dword values are
// four bytes little-endian, so 0000000a gives 10, 0, 0, 0. Hex forms keep their listed bytes, and
// a trailing backslash continues the list on the next line. A case marked unreadable must leave no
// value.
TEST(RegistryFile, ValueForms) {
  const struct {
    const char* name;
    std::string lines;
    bool readable;
    Bytes data;
  } cases[] = {
      {"text", "\"V\"=\"a\"", true, {'a', 0, 0, 0}},
      {"escapes", R"("V"="\\\"x\"")", true, {'\\', 0, '"', 0, 'x', 0, '"', 0, 0, 0}},
      {"other backslash kept", R"("V"="C:\d")", true, {'C', 0, ':', 0, '\\', 0, 'd', 0, 0, 0}},
      {"utf-8 text", "\"V\"=\"\xC3\xA9\"", true, {0xE9, 0, 0, 0}},
      {"dword", "\"V\"=dword:0000000a", true, {10, 0, 0, 0}},
      {"dword upper case", "\"V\"=DWORD:FFFFFFFE", true, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"hex", "\"V\"=hex:01,ff", true, {1, 0xFF}},
      {"empty hex", "\"V\"=hex:", true, {}},
      {"expand string", "\"V\"=hex(2):41,00,00,00", true, {'A', 0, 0, 0}},
      {"multi string continued",
       "\"V\"=hex(7):41,00,00,00,\\\r\n  42,00,00,00,00,00",
       true,
       {'A', 0, 0, 0, 'B', 0, 0, 0, 0, 0}},
      {"qword", "\"V\"=hex(b):01,00,00,00,00,00,00,00", true, {1, 0, 0, 0, 0, 0, 0, 0}},
      {"later value wins", "\"V\"=\"a\"\r\n\"v\"=dword:00000002", true, {2, 0, 0, 0}},
      {"spaces around =", "\"V\" = dword:1", true, {1, 0, 0, 0}},
      {"dword too long", "\"V\"=dword:000000001", false, {}},
      {"bad hex byte", "\"V\"=hex:1g", false, {}},
      {"dangling comma", "\"V\"=hex:01,", false, {}},
      {"unterminated text", "\"V\"=\"abc", false, {}},
      {"text then junk", "\"V\"=\"abc\" x", false, {}},
      {"unknown form", "\"V\"=qword:1", false, {}},
      {"deletion", "\"V\"=-", false, {}},
  };
  for (const auto& c : cases) {
    Bytes data;
    EXPECT_EQ(ValueOf(kHeader + c.lines + "\r\n", data), c.readable) << c.name;
    EXPECT_EQ(data, c.data) << c.name;
  }
}

TEST(RegistryFile, EveryUnreadableLineIsOneWarningWithItsNumber) {
  const LRegistryFile parsed = LRegistryFile::Parse("Windows Registry Editor Version 5.00\n"
                                                    "\"Before\"=\"any key\"\n"
                                                    "[HKEY_CURRENT_USER\\A]\n"
                                                    "; a comment\n"
                                                    "junk\n"
                                                    "\"V\"=hex:01,\\\n"
                                                    "  zz\n"
                                                    "[HKEY_CURRENT_USER\\A\n"
                                                    "\"W\"=dword:1\n",
                                                    u"/home/u/user.reg");
  EXPECT_EQ(parsed.warnings,
            (std::vector<std::u16string>{
                u"Warning: /home/u/user.reg, line 2: the line cannot be read and is skipped.",
                u"Warning: /home/u/user.reg, line 5: the line cannot be read and is skipped.",
                u"Warning: /home/u/user.reg, line 6: the line cannot be read and is skipped.",
                u"Warning: /home/u/user.reg, line 8: the line cannot be read and is skipped."}));
  std::uint32_t size = 0;
  EXPECT_TRUE(parsed.OpenKey(u"a")->QueryValueSize(u"W", size)); // the key stays current
}

TEST(RegistryFile, ManyUnreadableLinesGiveTenWarningsAndACount) {
  std::string bytes = "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n";
  for (int i = 0; i < 25; ++i) {
    bytes += "junk\n";
  }
  const LRegistryFile parsed = LRegistryFile::Parse(bytes, u"f");
  ASSERT_EQ(parsed.warnings.size(), 11u);
  EXPECT_EQ(parsed.warnings[9], u"Warning: f, line 12: the line cannot be read and is skipped.");
  EXPECT_EQ(parsed.warnings[10], u"Warning: f: 15 more lines cannot be read and are skipped.");
}

// An empty file gives neither keys nor warnings. A file lacking the header line gives one warning
// and no key, even though its key line is well formed.
TEST(RegistryFile, FileKindsAndFirstLine) {
  const struct {
    const char* name;
    std::string bytes;
    bool has_key;
    std::size_t warnings;
  } cases[] = {
      {"empty file", "", false, 0},
      {"not an export", "[HKEY_CURRENT_USER\\K]\n\"v\"=\"a\"\n", false, 1},
      {"regedit4", "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n", true, 0},
      {"utf-8 byte order mark", "\xEF\xBB\xBFREGEDIT4\n[HKEY_CURRENT_USER\\K]\n", true, 0},
      {"other roots and deletions are passed over",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\K]\n\"v\"=junk\n[-HKEY_CURRENT_USER\\K]\n\"v\"=\"a\"\n",
       false, 0},
  };
  // Keys under other roots and deleted keys are passed over without a warning, so not even the
  // junk value under HKEY_LOCAL_MACHINE produces one.
  for (const auto& c : cases) {
    const LRegistryFile parsed = LRegistryFile::Parse(c.bytes, u"f");
    EXPECT_EQ(parsed.OpenKey(u"K") != nullptr, c.has_key) << c.name;
    EXPECT_EQ(parsed.warnings.size(), c.warnings) << c.name;
  }
}

// In a REGEDIT4 file the hex(2) bytes 25,41,25,00 are single-byte text, which ReadRegistryText
// widens to %A%.
TEST(RegistryFile, Regedit4TextsInHexBecomeUtf16) {
  const LRegistryFile parsed =
      LRegistryFile::Parse("REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"V\"=hex(2):25,41,25,00\n", u"f");
  std::u16string text;
  ASSERT_TRUE(ReadRegistryText(*parsed.OpenKey(u"K"), u"V", text));
  EXPECT_EQ(text, u"%A%");
}

TEST(RegistryFile, KeysSubkeysAndBuffers) {
  const LRegistryFile parsed = LRegistryFile::Parse("Windows Registry Editor Version 5.00\n"
                                                    "[HKEY_CURRENT_USER\\Software\\Zantorix\\Sub]\n"
                                                    "@=\"default\"\n"
                                                    "\"Empty\"=\"\"\n"
                                                    "\"Cut\"=hex:41,00,00,00,42,00\n",
                                                    u"f");
  ASSERT_NE(parsed.OpenKey(u"SOFTWARE"), nullptr); // parents exist
  // A name that is only a prefix of a key, like Zan, opens nothing.
  EXPECT_EQ(parsed.OpenKey(u"Software\\Zan"), nullptr);
  auto key = parsed.OpenKey(u"software\\zantorix");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->OpenSubKey(u"Missing"), nullptr);
  auto sub = key->OpenSubKey(u"SUB");
  ASSERT_NE(sub, nullptr);

  std::u16string text = u"unchanged";
  // An empty value name reads the default value, written as @ in the file.
  EXPECT_TRUE(ReadRegistryText(*sub, u"", text));
  EXPECT_EQ(text, u"default");
  // Cut holds A, NUL and B as UTF-16LE; the text stops at the first NUL, giving A.
  EXPECT_TRUE(ReadRegistryText(*sub, u"cut", text));
  EXPECT_EQ(text, u"A");
  text = u"unchanged";
  // An empty text reads as false like an absent value, and neither changes the output string.
  EXPECT_FALSE(ReadRegistryText(*sub, u"Empty", text));
  EXPECT_FALSE(ReadRegistryText(*sub, u"Absent", text));
  EXPECT_EQ(text, u"unchanged");

  std::uint8_t buffer[4] = {9, 9, 9, 9};
  std::uint32_t size = sizeof buffer;
  EXPECT_FALSE(sub->ReadValue(u"", buffer, size)); // longer than the buffer: nothing copied
  // "default" is seven UTF-16 units plus the terminator, so size reports the 16 bytes it needs.
  EXPECT_EQ(size, 16u);
  EXPECT_EQ(buffer[0], 9);
  size = sizeof buffer;
  // The empty text still holds its two-byte terminator, which fits and is reported as size 2.
  EXPECT_TRUE(sub->ReadValue(u"Empty", buffer, size));
  EXPECT_EQ(size, 2u);
}

// The user registry is read once per process: this is the only test of this program that opens
// it, so the file named here is the one read.
TEST(Registry, UserKeysComeFromTheNamedFileAndWarnOnce) {
  // The final argument 1 overwrites any ZANTOR_REGISTRY already set, so the fixture named here is
  // the file read.
  setenv("ZANTOR_REGISTRY", ZANTOR_TEST_FIXTURES "/utf16-export-with-a-broken-line.reg", 1);
  testing::internal::CaptureStderr();
  auto key = OpenUserKey(u"Software\\Zantorix");
  // The second call adds no warning, as the single line captured below shows.
  OpenUserKey(u"Software");
  const std::string warnings = testing::internal::GetCapturedStderr();
  EXPECT_EQ(warnings, "Warning: " ZANTOR_TEST_FIXTURES
                      "/utf16-export-with-a-broken-line.reg, line 5: the line cannot be read and "
                      "is skipped.\n");
  ASSERT_NE(key, nullptr);
  std::u16string text;
  EXPECT_TRUE(ReadRegistryText(*key, u"SaxonPath", text));
  EXPECT_EQ(text, u"/opt/saxon");
}

} // namespace
} // namespace zantor
