#pragma once

#include <cstdint>
#include <string>

namespace zantor {

// The Schematron group of the shared application settings. The registry fills all but `schema`;
// a batch unit embeds the same record and fills only `pi_name` and `schema`.
struct LSchematronSettings {
  std::u16string xsl_impl_path;
  std::u16string xsl_impl_path_1_5;
  bool do_preprocess = true;
  std::u16string preprocess_xsl;
  bool incl_preprocess_always = true;
  std::int32_t error_separator = 0;
  std::u16string pi_name;
  std::u16string schema;
};

} // namespace zantor
