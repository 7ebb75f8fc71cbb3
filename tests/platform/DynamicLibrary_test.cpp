#include "platform/DynamicLibrary.h"

#include <gtest/gtest.h>

namespace zantor {
namespace {

using CosineFunction = double (*)(double);

TEST(DynamicLibrary, BareNameFallsBackToTheSystemSearchPath) {
  auto library = LDynamicLibrary::Load(u"libm.so.6");
  ASSERT_NE(library, nullptr);
  auto cosine = reinterpret_cast<CosineFunction>(library->FindExport("cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(library->FindExport("NoSuchExportAnywhere"), nullptr);
}

TEST(DynamicLibrary, WhatCannotBeLoadedGivesNoLibrary) {
  const std::u16string paths[] = {
      u"",
      u"/no/such/folder/libnothing.so",
      u"libnothing-at-all.so",
      u"" ZANTOR_TEST_FIXTURES "/text-file-named-like-a-library.so",
  };
  for (const auto& path : paths) {
    EXPECT_EQ(LDynamicLibrary::Load(path), nullptr);
  }
}

} // namespace
} // namespace zantor
