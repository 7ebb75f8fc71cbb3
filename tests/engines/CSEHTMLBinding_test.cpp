#include "CSEHTMLTestLibrary.h"
#include "engines/CSEHTMLBinding.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace zantor {
namespace {

TEST(CSEHTMLBinding, HtmlCheckLibraryExportsTheWholeInterface) {
  LCSEHTMLLibrary bound(kHtmlCheckLibrary);
  ASSERT_NE(bound.GetModule(), nullptr);
  EXPECT_EQ(bound.GetBindResult(), 0);
  EXPECT_TRUE(bound.EngineFunctionsBound());
  EXPECT_NE(bound.Functions().CSESpellCheck2, nullptr);
}

// Exports that the engine does not call still answer, with nothing shown and nothing kept.
TEST(CSEHTMLBinding, HtmlCheckLibraryAnswersEveryOtherExportHarmlessly) {
  LCSEHTMLLibrary bound(kHtmlCheckLibrary);
  const LCSEHTMLBinding& f = bound.Functions();
  const std::int32_t job = f.CSEGetNewHandle(2);
  f.CSESetStringW(job, 8000, u"page.html");
  EXPECT_EQ(std::u16string(f.CSEGetStringW(job, 8000)), u"page.html");
  EXPECT_EQ(std::u16string(f.CSEGetStringW(job, 1)), u"");
  EXPECT_EQ(f.CSEHandle(job), 1);
  EXPECT_EQ(f.CSEGetNewHandle(77), 0);
  std::int32_t number = -1;
  EXPECT_EQ(f.CSEGetInteger(job, 5000, &number), 1);
  EXPECT_EQ(number, 0);
  char16_t buffer[4] = u"abc";
  EXPECT_EQ(f.CSEGetString6W(job, 8000, buffer, 4), 0);
  EXPECT_EQ(buffer[0], u'\0');
  EXPECT_EQ(f.CSEDisplayHelpW(0, u"topic"), 0);
  EXPECT_EQ(f.CSEOpenConfigurationEditor(0, job), 0);
  EXPECT_EQ(f.CSESetString7W(job, 1, u"name", nullptr), 0);
  EXPECT_EQ(f.CSERunJob(0, 0, 12345, 0), 0);
  EXPECT_EQ(f.CSEGetIntegerEZ(12345, 6003), 0);
  EXPECT_EQ(std::u16string(f.CSEGetString2W(12345, 12001, 1)), u"");
  EXPECT_EQ(f.CSEFreeHandle(job, 0), 1);
  EXPECT_EQ(f.CSEFreeHandle(job, 0), 0);
  EXPECT_EQ(f.CSEGetNumberOfHandles(0), 0);
}

TEST(CSEHTMLBinding, LibraryWithSomeExportsBindsThoseAndReportsTheRest) {
  LCSEHTMLLibrary bound(kFakeLibrary);
  ASSERT_NE(bound.GetModule(), nullptr);
  EXPECT_EQ(bound.GetBindResult(), -1);
  EXPECT_TRUE(bound.EngineFunctionsBound());
  EXPECT_EQ(bound.Functions().CSEDisplayHelpW, nullptr);
}

// An empty path (no library configured) and a path that names no library.
TEST(CSEHTMLBinding, NoLibraryLeavesEveryExportUnbound) {
  for (const std::u16string_view path : {u"", u"/no/such/folder/libcsehtml.so"}) {
    LCSEHTMLLibrary bound(path);
    EXPECT_EQ(bound.GetModule(), nullptr);
    EXPECT_EQ(bound.GetBindResult(), -1);
    EXPECT_FALSE(bound.EngineFunctionsBound());
    EXPECT_EQ(bound.Functions().CSEGetNewHandle, nullptr);
  }
}

// The user registry is read once per process: this is the only test of this program that opens
// it, so the file named here is the one read.
TEST(CSEHTMLBinding, DefaultPathIsTheValidatorsOwnRegistryValue) {
  setenv("ZANTOR_REGISTRY", ZANTOR_TEST_FIXTURES "/validator-installation.reg", 1);
  EXPECT_EQ(DefaultCSEHTMLLibraryPath(), u"/opt/cse/cmdlineprocessor.so");
}

} // namespace
} // namespace zantor
