#pragma once

#include "core/SchematronSettings.h"
#include "platform/Registry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zantor {

// The application settings shared with the desktop edition, read once from the user's registry
// key and never written back.
// Carried: the fields that only the desktop edition uses are read and never used here.
class LRegistrySettings {
public:
  void SetKeyPath(std::u16string_view path) { key_path = path; }
  // Reads every value of the key at the key path; false, with every field unchanged, when the
  // key cannot be opened.
  bool Read();
  // Reads every value of an opened key.
  void Read(const LRegistryKey& key);
  // Gives every Schematron stylesheet that the registry left unnamed the one that comes with the
  // program, so that Schematron works without a registry file; a named one is kept.
  void UseBundledSchematronStylesheets();

  bool assign_val_cmd = false;
  std::int32_t assign_val_cmd_idx = 0;
  bool assign_val_cmd_disable_xmlspy = false;
  std::u16string batch_settings;
  bool auto_run_batch = false;
  std::u16string cse_dll_path;
  LSchematronSettings schematron;
  bool schematron_transform_from_disk = true;
  std::u16string xs3p_stylesheet_path;
  std::u16string xsv_folder;
  std::vector<std::u16string> schematron_schema_history;
  std::vector<std::u16string> validate_with_schema_history;
  std::vector<std::u16string> xsl_transform_history;
  std::u16string explorer_last_folder;
  bool check_for_updates = true;
  std::int64_t check_date = 0;
  std::int32_t infotip_size_limit = 104857600;
  std::vector<std::int32_t> explorer_column_array;
  std::vector<std::int32_t> explorer_column_widths;
  std::u16string default_extension = u"xml";
  // Documents come from untrusted sources: external entities and DTDs are refused.
  bool untrusted_input = false;
  // XML catalog files, as XML_CATALOG_FILES lists them (see UserXMLCatalogFiles).
  std::u16string xml_catalog_files;
  std::u16string key_path;
};

} // namespace zantor
