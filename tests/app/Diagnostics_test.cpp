/*
 * Tests Diagnostics, which turns a file's validation results into compiler-style lines of the form
 * path:line:column: kind: text. Results and Add build the input, and the second argument carries a
 * reason that can override the results' own.
 */
#include "app/Diagnostics.h"

#include <gtest/gtest.h>

namespace zantor {
namespace {

// Builds results for doc.xml that refer to a grammar. Done and valid choose the outcome, and
// general holds the reason why a check did not end.
std::unique_ptr<LValidateResults> Results(bool done, bool valid, std::u16string general = {}) {
  auto results = std::make_unique<LValidateResults>();
  results->path = u"doc.xml";
  results->done = done;
  results->valid = valid;
  results->schema_dtd_ref = true;
  results->general = std::move(general);
  return results;
}

void Add(LValidateResults& results, std::int32_t type, std::int32_t line, std::int32_t column,
         std::u16string description, std::u16string source = {}) {
  results.entries.push_back(
      LValidateResultEntry{line, column, type, std::move(description), u"", std::move(source)});
}

TEST(Diagnostics, OneLinePerMessageInTheCompilersForm) {
  auto results = Results(true, false);
  Add(*results, kErrorType, 3, 7, u"bad");
  // Column 0 drops the column from the location, giving doc.xml:4.
  Add(*results, kWarningType, 4, 0, u"odd");
  Add(*results, kErrorType, 2, 9, u"in the grammar", u"/schemas/g.xsd");
  // The automation server's one message carries its place in its text.
  Add(*results, kErrorType, 0, 0, u"line 5, column 2: from the server");
  // A message that starts with a path and a numeric place takes them as its location. One whose
  // line is not a number keeps its whole text as the message, with the line break and indent
  // folded into one space.
  Add(*results, kErrorType, 0, 0, u"/schemas/g.dtd, line 1, column 40: in the DTD");
  Add(*results, kErrorType, 0, 0, u"line five, column 2: no place\n  on two lines");
  EXPECT_EQ(Diagnostics(*results, {}),
            (std::vector<std::u16string>{
                u"doc.xml:3:7: error: bad",
                u"doc.xml:4: warning: odd",
                u"/schemas/g.xsd:2:9: error: in the grammar",
                u"doc.xml:5:2: error: from the server",
                u"/schemas/g.dtd:1:40: error: in the DTD",
                u"doc.xml: error: line five, column 2: no place on two lines",
            }));
}

TEST(Diagnostics, ACheckThatDidNotEndGivesItsReason) {
  // An unfinished check reports only its reason and not its entries. Each line break and the
  // spaces after it become one space, and the final one is dropped.
  auto results = Results(false, false, u"Error during parsing: doc.xml\nMessage is:\n boom\n");
  Add(*results, kErrorType, 1, 1, u"before the end");
  EXPECT_EQ(Diagnostics(*results, {}),
            std::vector<std::u16string>{u"doc.xml: error: Error during parsing: doc.xml Message "
                                        u"is: boom"});
  // A reason passed in replaces the general text. When it carries a line and column (2, 3), they
  // become the location and its last field, x, is the message.
  EXPECT_EQ(Diagnostics(*results, {u"cannot open: Permission denied"}),
            std::vector<std::u16string>{u"doc.xml: error: cannot open: Permission denied"});
  EXPECT_EQ(Diagnostics(*results, {u"not well-formed: line 2, column 3: x", 2, 3, u"", u"x"}),
            std::vector<std::u16string>{u"doc.xml:2:3: error: x"});
}

TEST(Diagnostics, NoneForAFileThatDidNotFail) {
  EXPECT_TRUE(Diagnostics(*Results(true, true), {}).empty());
  // An unfinished file that refers to no grammar gives no lines, like a valid one.
  auto without_grammar = Results(false, false);
  without_grammar->schema_dtd_ref = false;
  EXPECT_TRUE(Diagnostics(*without_grammar, {}).empty());
}

} // namespace
} // namespace zantor
