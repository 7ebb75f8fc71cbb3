/*
 * Checks SplitCommandLine against the splitting rules that the test name ascribes to the C
 * runtime, case by case. It also checks that QuoteArgument gives text which SplitCommandLine reads
 * back as the same single argument. Only spaces and tabs separate arguments. A quote is the one
 * character whose backslashes count.
 */
#include "platform/CommandLine.h"

#include <gtest/gtest.h>

namespace zantor {
namespace {

struct SplitCase {
  const char* name;
  std::u16string_view command_line;
  std::vector<std::u16string> arguments;
};

class SplitCommandLineTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, GivesTheArgumentsOfTheCRuntime) {
  EXPECT_EQ(SplitCommandLine(GetParam().command_line), GetParam().arguments);
}

// The backslash rules, traced: 2n backslashes before a quote give n backslashes, and the quote
// opens or closes quoting. Four backslashes give two. 2n+1 backslashes give n backslashes and a
// literal quote. Three backslashes give one backslash and a quote.
const SplitCase kSplitCases[] = {
    {"Empty", u"", {}},
    {"OnlyBlanks", u" \t  ", {}},
    {"SpacesAndTabsSeparate",
     u"  java\tcom.saxonica.Validate   a.xml ",
     {u"java", u"com.saxonica.Validate", u"a.xml"}},
    {"QuotesGroup", u"prog \"a b\\c d.xml\" x", {u"prog", u"a b\\c d.xml", u"x"}},
    {"QuotesInsideAWord", u"a\"b c\"d e", {u"ab cd", u"e"}},
    {"EmptyQuotesAreAnEmptyArgument", u"prog \"\" x", {u"prog", u"", u"x"}},
    {"UnclosedQuoteRunsToTheEnd", u"prog \"a b ", {u"prog", u"a b "}},
    {"BackslashesElsewhereAreLiteral", u"a\\\\b c\\ d\\\\", {u"a\\\\b", u"c\\", u"d\\\\"}},
    {"EvenBackslashesBeforeAQuoteHalveAndQuote", u"\"a\\\\\" b", {u"a\\", u"b"}},
    {"FourBackslashesBeforeAQuote", u"a\\\\\\\\\"b c\"", {u"a\\\\b c"}},
    {"OddBackslashesBeforeAQuoteGiveALiteralQuote", u"a\\\"b c", {u"a\"b", u"c"}},
    {"ThreeBackslashesBeforeAQuote", u"a\\\\\\\"b", {u"a\\\"b"}},
    {"DoubledQuoteInsideQuotesIsALiteralQuoteAndGoesOn", u"\"a\"\"b c\" d", {u"a\"b c", u"d"}},
    {"DoubledQuoteOutsideQuotesIsNothing", u"a\"\"b", {u"ab"}},
    {"ProgramNameFollowsTheSameRules", u"\"/opt/x s v/xsv\" -o", {u"/opt/x s v/xsv", u"-o"}},
    {"NewLineIsNoSeparator", u"a\nb", {u"a\nb"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SplitCommandLineTest, testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A round trip for each argument, including an empty one, a lone quote and trailing backslashes;
// the words around it check that it stays one argument.
TEST(QuoteArgument, EveryArgumentReadsBackAsItself) {
  const std::u16string_view arguments[] = {
      u"plain",      u"",       u"a b",   u"tab\there", u"say \"hi\"",    u"ends in \\",
      u"\\\\server", u"a\\\"b", u"x\\\\", u"\"",        u"/tmp/a b/c.xml"};
  for (auto argument : arguments) {
    const std::u16string command_line = u"prog " + QuoteArgument(argument) + u" next";
    const std::vector<std::u16string> expected = {u"prog", std::u16string(argument), u"next"};
    EXPECT_EQ(SplitCommandLine(command_line), expected);
  }
}

TEST(QuoteArgument, EnclosesInQuotesAndEscapesOnlyWhereNeeded) {
  EXPECT_EQ(QuoteArgument(u"/tmp/a b.xml"), u"\"/tmp/a b.xml\"");
  EXPECT_EQ(QuoteArgument(u"a\\b\\"), u"\"a\\b\\\\\"");
  EXPECT_EQ(QuoteArgument(u"say \"hi\""), u"\"say \\\"hi\\\"\"");
}

} // namespace
} // namespace zantor
