#include "platform/Text.h"

#include <gtest/gtest.h>

namespace zantor {
namespace {

TEST(ReplaceControlCharacters, KeepsLineBreaksOnlyWhereTheyMayStand) {
  using namespace std::string_literals;
  const struct {
    std::u16string text;
    std::u16string for_log;  // line breaks kept
    std::u16string for_line; // line breaks replaced
  } cases[] = {
      {u"plain \u00e9 \U0001F600.xml", u"plain \u00e9 \U0001F600.xml",
       u"plain \u00e9 \U0001F600.xml"},
      {u"a\nb\tc\rd", u"a\nb\tc\rd", u"a\uFFFDb\uFFFDc\uFFFDd"},
      {u"\x1b[31mred\x1b[0m", u"\uFFFD[31mred\uFFFD[0m", u"\uFFFD[31mred\uFFFD[0m"},
      {u"nul\0del\x7f c1\x9b"s, u"nul\uFFFDdel\uFFFD c1\uFFFD", u"nul\uFFFDdel\uFFFD c1\uFFFD"},
      {u"lone \xD800 \xDC00 \xFFFE", u"lone \uFFFD \uFFFD \uFFFD", u"lone \uFFFD \uFFFD \uFFFD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplaceControlCharacters(c.text, LLineBreaks::kKeep), c.for_log) << ToUtf8(c.text);
    EXPECT_EQ(ReplaceControlCharacters(c.text, LLineBreaks::kReplace), c.for_line)
        << ToUtf8(c.text);
  }
}

} // namespace
} // namespace zantor
