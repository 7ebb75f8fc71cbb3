#include "CSEHTMLTestLibrary.h"
#include "engines/CSEHTMLBinding.h"

#include <gtest/gtest.h>

namespace zantor {
namespace {

TEST(CSEHTMLBinding, HtmlCheckLibraryExportsTheWholeInterface) {
  LBoundCSEHTMLLibrary bound(kHtmlCheckLibrary);
  ASSERT_NE(bound.library, nullptr);
  EXPECT_EQ(bound.bind_result, 0);
  EXPECT_TRUE(CSEHTMLEngineFunctionsBound());
  EXPECT_NE(CSEHTMLFunctions().CSESpellCheck2, nullptr);
}

TEST(CSEHTMLBinding, LibraryWithSomeExportsBindsThoseAndReportsTheRest) {
  LBoundCSEHTMLLibrary bound(kFakeLibrary);
  ASSERT_NE(bound.library, nullptr);
  EXPECT_EQ(bound.bind_result, -1);
  EXPECT_TRUE(CSEHTMLEngineFunctionsBound());
  EXPECT_EQ(CSEHTMLFunctions().CSEDisplayHelpW, nullptr);
}

TEST(CSEHTMLBinding, NoLibraryLeavesEveryExportUnbound) {
  LBoundCSEHTMLLibrary bound(u"/no/such/folder/libcsehtml.so");
  EXPECT_EQ(bound.library, nullptr);
  EXPECT_EQ(bound.bind_result, -1);
  EXPECT_FALSE(CSEHTMLEngineFunctionsBound());
  EXPECT_EQ(CSEHTMLFunctions().CSEGetNewHandle, nullptr);
}

TEST(CSEHTMLBinding, UnbindingClearsEveryExport) {
  {
    LBoundCSEHTMLLibrary bound(kHtmlCheckLibrary);
    ASSERT_TRUE(CSEHTMLEngineFunctionsBound());
  }
  EXPECT_FALSE(CSEHTMLEngineFunctionsBound());
  EXPECT_EQ(CSEHTMLFunctions().CSEWriteToRegistry, nullptr);
}

} // namespace
} // namespace zantor
