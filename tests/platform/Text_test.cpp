#include "platform/Text.h"

#include <gtest/gtest.h>

namespace zantor {
namespace {

// Every byte string comes back whole; bytes that are no valid UTF-8 stand in the text as lone
// surrogates, which the console and the log show as U+FFFD.
TEST(PathBytes, EveryFileNameComesBackWhole) {
  const struct {
    const char* name;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"ascii", "a/b.xml", u"a/b.xml"},
      {"utf-8 of every length", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", u"\u00e9\u20ac\U0001F600"},
      {"latin-1", "caf\xe9.xml", u"caf\xdce9.xml"},
      {"stray bytes", "\xff\xfe", u"\xdcff\xdcfe"},
      {"cut sequence", "\xe2\x82", u"\xdce2\xdc82"},
      {"overlong slash", "\xc0\xaf", u"\xdcc0\xdcaf"},
      {"encoded surrogate", "\xed\xb3\xa9", u"\xdced\xdcb3\xdca9"},
      {"beyond unicode", "\xf4\x90\x80\x80", u"\xdcf4\xdc90\xdc80\xdc80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FromPathBytes(c.bytes), c.text) << c.name;
    EXPECT_EQ(ToPathBytes(FromPathBytes(c.bytes)), c.bytes) << c.name;
  }
  EXPECT_EQ(ToUtf8(FromPathBytes("caf\xe9")), "caf\xef\xbf\xbd");
  EXPECT_EQ(FromUtf8("caf\xe9"), u"caf\ufffd");
  // A lone surrogate that stands for no byte is no file name's: it goes out as U+FFFD.
  EXPECT_EQ(ToPathBytes(u"a\xd800"), "a\xef\xbf\xbd");
}

} // namespace
} // namespace zantor
