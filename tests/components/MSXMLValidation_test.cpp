/*
 * Runs the MSXML validator over a fixed table of fixture files and compares each result with its
 * row: whether the check finished, whether the document is valid, an empty general message, and
 * either no entries or exactly one error entry with the given text. The outside components are
 * registered once, and one platform object and one validator serve all six files in turn.
 */
#include "components/OutsideComponents.h"
#include "core/XercesPlatform.h"
#include "engines/MSXMLValidator.h"

#include <gtest/gtest.h>
#include <string>

// The MSXML engine over the installed libxml2 document, as a batch unit of kind MSXML runs it.
namespace zantor {
namespace {

struct LValidationCase {
  const char* file;
  bool done;
  bool valid;
  // When this is null, the file must give no result entries, even when the check is not done.
  const char16_t* description; // of the one entry; null: no entry
};

TEST(MSXMLValidation, InstalledDocumentDecidesValidity) {
  const LValidationCase cases[] = {
      {"xsd-valid.xml", true, true, nullptr},
      {"dtd-valid.xml", true, true, nullptr},
      {"two-namespaces-valid.xml", true, true, nullptr},
      {"no-reference.xml", false, false, nullptr},
      {"xsd-invalid.xml", true, false,
       u"Reason: Element 'item', attribute 'quantity': 'many' is not a valid value of the atomic "
       u"type 'xs:positiveInteger'.\nSource:   <item quantity=\"many\"/>"},
      {"dtd-invalid.xml", true, false,
       u"Reason: No declaration for element from\nSource:   <from>Bob</from>"},
  };
  RegisterOutsideComponents();
  LXercesPlatform platform;
  LMSXMLValidator validator;
  for (const LValidationCase& check : cases) {
    LValidationItem item;
    const std::string path = ZANTOR_TEST_FIXTURES "/msxml/" + std::string(check.file);
    // The path is widened one char at a time into UTF-16, which gives the right text only for an
    // ASCII fixture path.
    item.path.assign(path.begin(), path.end());
    const auto results = validator.Validate(item);
    EXPECT_EQ(results->done, check.done) << check.file;
    EXPECT_EQ(results->valid, check.valid) << check.file;
    EXPECT_EQ(results->general, u"") << check.file;
    // ASSERT ends this case before GetResult(0) is read if the count is wrong, so a missing entry
    // is never read.
    ASSERT_EQ(results->GetResultCount(), check.description != nullptr ? 1u : 0u) << check.file;
    if (check.description != nullptr) {
      const LValidateResultEntry* entry = results->GetResult(0);
      EXPECT_EQ(entry->type, kErrorType) << check.file;
      EXPECT_EQ(entry->description, check.description) << check.file;
    }
  }
}

} // namespace
} // namespace zantor
