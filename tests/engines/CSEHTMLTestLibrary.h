#pragma once

#include "engines/CSEHTMLBinding.h"
#include "platform/DynamicLibrary.h"

#include <string_view>

namespace zantor {

// The HTML checker library and the scripted stand-in are built beside the test programs, where
// their bare names find them.
inline constexpr std::u16string_view kHtmlCheckLibrary = u"libzantor-htmlcheck.so";
inline constexpr std::u16string_view kFakeLibrary = u"libzantor-fake-csehtml.so";

// An export of a loaded library that the binding table does not hold (the tests' own probes).
template <class Function> Function Export(const LCSEHTMLLibrary& library, const char* name) {
  return reinterpret_cast<Function>(library.GetModule()->FindExport(name));
}

} // namespace zantor
