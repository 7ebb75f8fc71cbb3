#pragma once

#include "engines/CSEHTMLBinding.h"
#include "platform/DynamicLibrary.h"

#include <memory>
#include <string>

namespace zantor {

// A library loaded and bound for one test, as the batch mode does it for a batch: unbound before
// it is freed. Engines and results must be gone before this is.
struct LBoundCSEHTMLLibrary {
  explicit LBoundCSEHTMLLibrary(std::u16string_view path)
      : library(LDynamicLibrary::Load(path)), bind_result(BindCSEHTMLFunctions(library.get())) {}
  ~LBoundCSEHTMLLibrary() { UnbindCSEHTMLFunctions(); }

  template <class Function> Function Export(const char* name) const {
    return reinterpret_cast<Function>(library->FindExport(name));
  }

  std::unique_ptr<LDynamicLibrary> library;
  int bind_result;
};

// The HTML checker library is built beside the test programs, where its bare name finds it.
inline constexpr std::u16string_view kHtmlCheckLibrary = u"libzantor-htmlcheck.so";
inline constexpr std::u16string_view kFakeLibrary = u"libzantor-fake-csehtml.so";

} // namespace zantor
