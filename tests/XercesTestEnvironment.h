#pragma once

#include "core/XercesPlatform.h"
#include "tests/CountingMemoryManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

// Keeps the Xerces-C platform initialised for the whole test program, as each mode of the
// program does for its run. Including this header is enough.
//
// The platform's memory manager is the counting one (TestMemoryManager), so that a test can make
// any allocation of Xerces-C fail. The program's own set-up (LXercesPlatform) then runs inside
// that initialisation, as every later one in the program's modes does.
namespace zantor::testing_support {

inline LCountingMemoryManager& TestMemoryManager() {
  static LCountingMemoryManager manager;
  return manager;
}

class XercesEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    xercesc::XMLPlatformUtils::Initialize(xercesc::XMLUni::fgXercescDefaultLocale, nullptr, nullptr,
                                          &TestMemoryManager());
    platform = std::make_unique<LXercesPlatform>();
  }
  void TearDown() override {
    platform.reset();
    xercesc::XMLPlatformUtils::Terminate();
  }

private:
  std::unique_ptr<LXercesPlatform> platform;
};

inline ::testing::Environment* const kXercesEnvironment =
    ::testing::AddGlobalTestEnvironment(new XercesEnvironment);

} // namespace zantor::testing_support
