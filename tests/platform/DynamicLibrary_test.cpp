#include "platform/DynamicLibrary.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

namespace zantor {
namespace {

using CosineFunction = double (*)(double);

TEST(DynamicLibrary, BareNameFallsBackToTheSystemSearchPath) {
  std::u16string failure = u"left from before";
  auto library = LDynamicLibrary::Load(u"libm.so.6", failure);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(failure, u"");
  auto cosine = reinterpret_cast<CosineFunction>(library->FindExport("cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(library->FindExport("NoSuchExportAnywhere"), nullptr);
}

TEST(DynamicLibrary, BareNameIsFoundAmongTheCompanionFiles) {
  // The test program lives in the build tree, beside the program's own HTML checker library.
  std::u16string failure;
  EXPECT_NE(LDynamicLibrary::Load(u"libzantor-htmlcheck.so", failure), nullptr) << ToUtf8(failure);
}

// What cannot be loaded gives no library, and a reason that names the file and where it was
// looked for.
TEST(DynamicLibrary, WhatCannotBeLoadedSaysWhy) {
  const std::u16string build = u"" ZANTOR_BINARY_DIR;
  const std::u16string prefix = build.substr(0, build.rfind(u'/'));
  const struct {
    std::u16string path;
    std::u16string failure;
  } cases[] = {
      {u"", u"no library is named"},
      {u"/no/such/folder/libnothing.so",
       u"/no/such/folder/libnothing.so: cannot open shared object file: No such file or directory"},
      {u"libnothing-at-all.so", u"looked for " + build + u"/libnothing-at-all.so, " + prefix +
                                    u"/lib/zantor/libnothing-at-all.so and libnothing-at-all.so "
                                    u"along the system's library path"},
      {u"" ZANTOR_TEST_FIXTURES "/text-file-named-like-a-library.so",
       u"" ZANTOR_TEST_FIXTURES "/text-file-named-like-a-library.so: file too short"},
  };
  for (const auto& load : cases) {
    std::u16string failure;
    EXPECT_EQ(LDynamicLibrary::Load(load.path, failure), nullptr);
    EXPECT_EQ(failure, load.failure) << ToUtf8(load.path);
  }
}

} // namespace
} // namespace zantor
