#pragma once

#include "core/XercesPlatform.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

// Keeps the Xerces-C platform initialised for the whole test program, as each mode of the
// program does for its run. Including this header is enough.
namespace zantor::testing {

class XercesEnvironment : public ::testing::Environment {
public:
  void SetUp() override { platform_ = std::make_unique<LXercesPlatform>(); }
  void TearDown() override { platform_.reset(); }

private:
  std::unique_ptr<LXercesPlatform> platform_;
};

inline ::testing::Environment* const kXercesEnvironment =
    ::testing::AddGlobalTestEnvironment(new XercesEnvironment);

} // namespace zantor::testing
