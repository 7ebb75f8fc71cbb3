/*
 * Copies the values of a registry key into the fields of LRegistrySettings, which keep their
 * defaults for any value that is missing or fails to read. Numbers and flags go through one
 * four-byte reader, texts through a size query followed by a read, and lists through a subkey
 * whose values are named Value00, Value01 and so on. Read should come before
 * UseBundledSchematronStylesheets, since the latter only fills stylesheet paths that are still
 * empty after the registry was read.
 */
#include "app/RegistrySettings.h"

#include "platform/Clock.h"
#include "platform/CompanionFiles.h"

#include <cstdio>

namespace zantor {

namespace {

// A number or flag is read into a four-byte buffer: data longer than that fails the read, and
// shorter data fills its low bytes. The stored type plays no part.
bool ReadNumber(const LRegistryKey& key, std::u16string_view name, std::uint32_t& number) {
  std::uint8_t buffer[4] = {0, 0, 0, 0};
  std::uint32_t size = sizeof buffer;
  if (!key.ReadValue(name, buffer, size)) {
    return false;
  }
  // Little-endian: stored bytes 2C 01 00 00 give 300. The last byte is widened before shifting,
  // since shifting it as an int would overflow for bytes of 0x80 and up.
  number =
      buffer[0] | buffer[1] << 8 | buffer[2] << 16 | static_cast<std::uint32_t>(buffer[3]) << 24;
  return true;
}

void ReadFlag(const LRegistryKey& key, std::u16string_view name, bool& field) {
  std::uint32_t number = 0;
  if (ReadNumber(key, name, number)) {
    field = number != 0;
  }
}

void ReadInteger(const LRegistryKey& key, std::u16string_view name, std::int32_t& field) {
  std::uint32_t number = 0;
  if (ReadNumber(key, name, number)) {
    field = static_cast<std::int32_t>(number);
  }
}

// A text is read in two steps: an empty buffer learns the size, and only a value that needs more
// room is read. A missing value, or one with no data, leaves the field as it is.
void ReadText(const LRegistryKey& key, std::u16string_view name, std::u16string& field) {
  std::uint32_t size = 0;
  if (key.ReadValue(name, nullptr, size) || size == 0) {
    return;
  }
  // The buffer takes the size the query reported, and the size as the second read leaves it is
  // what RegistryDataText converts.
  std::vector<std::uint8_t> buffer(size);
  if (key.ReadValue(name, buffer.data(), size)) {
    field = RegistryDataText(buffer.data(), size);
  }
}

std::u16string ListValueName(unsigned index) {
  char name[24];
  // At least two digits: index 3 gives Value03, index 12 Value12, index 100 Value100. The name is
  // ASCII, so each byte widens to one char16_t.
  std::snprintf(name, sizeof name, "Value%02u", index);
  return std::u16string(name, name + std::char_traits<char>::length(name));
}

// Texts are appended to what the list holds; the list ends at the first missing "ValueNN".
void ReadTextList(const LRegistryKey& key, std::u16string_view name,
                  std::vector<std::u16string>& list) {
  const auto subkey = key.OpenSubKey(name);
  if (subkey == nullptr) {
    return;
  }
  for (unsigned index = 0;; ++index) {
    const std::u16string value_name = ListValueName(index);
    std::uint32_t size = 0;
    // Only a missing value ends the walk; a value that exists but fails to read below is skipped,
    // and the next index is still tried.
    if (!subkey->QueryValueSize(value_name, size)) {
      return;
    }
    std::vector<std::uint8_t> buffer(size);
    if (subkey->ReadValue(value_name, buffer.data(), size)) {
      list.push_back(RegistryDataText(buffer.data(), size));
    }
  }
}

void ReadIntegerList(const LRegistryKey& key, std::u16string_view name,
                     std::vector<std::int32_t>& list) {
  const auto subkey = key.OpenSubKey(name);
  if (subkey == nullptr) {
    return;
  }
  // Unlike the text lists, the defaults are dropped once the subkey opens, so an empty subkey
  // leaves an empty list.
  list.clear();
  std::uint32_t number = 0;
  // Ends at the first value that is missing or holds more than four bytes.
  for (unsigned index = 0; ReadNumber(*subkey, ListValueName(index), number); ++index) {
    list.push_back(static_cast<std::int32_t>(number));
  }
}

} // namespace

bool LRegistrySettings::Read() {
  const auto key = OpenUserKey(key_path);
  if (key == nullptr) {
    return false;
  }
  Read(*key);
  return true;
}

void LRegistrySettings::Read(const LRegistryKey& key) {
  ReadFlag(key, u"AssignValCmd", assign_val_cmd);
  ReadInteger(key, u"AssignValCmdIdx", assign_val_cmd_idx);
  ReadFlag(key, u"AssignValCmdDisableXMLSpy", assign_val_cmd_disable_xmlspy);
  ReadFlag(key, u"AutoRunBatch", auto_run_batch);
  ReadText(key, u"BatchSettings", batch_settings);
  ReadText(key, u"CSEHTMLValDLLPath", cse_dll_path);
  ReadText(key, u"SchematronXSLTextImplPath", schematron.xsl_impl_path);
  ReadText(key, u"Schematron1_5XSLTextImplPath", schematron.xsl_impl_path_1_5);
  ReadText(key, u"SchematronPreProcessXSL", schematron.preprocess_xsl);
  ReadFlag(key, u"SchematronDoPreProcess", schematron.do_preprocess);
  ReadFlag(key, u"SchematronInclPreProcessAlways", schematron.incl_preprocess_always);
  ReadInteger(key, u"SchematronErrorSeparator", schematron.error_separator);
  ReadText(key, u"SchematronPIName", schematron.pi_name);
  ReadFlag(key, u"SchematronTransformFromDisk", schematron_transform_from_disk);
  ReadText(key, u"XSVFolder", xsv_folder);
  ReadText(key, u"XS3PStylesheetPath", xs3p_stylesheet_path);
  ReadTextList(key, u"SchematronSchemaHistory", schematron_schema_history);
  ReadTextList(key, u"ValidateWithSchemaHistory", validate_with_schema_history);
  ReadTextList(key, u"XSLTransformHistory", xsl_transform_history);
  ReadText(key, u"ExplorerLastFolder", explorer_last_folder);
  ReadIntegerList(key, u"ExplorerColumnArray", explorer_column_array);
  ReadIntegerList(key, u"ExplorerColumnWidths", explorer_column_widths);
  ReadFlag(key, u"CheckForUpdates", check_for_updates);
  // CheckDate is read as an unsigned 32-bit number and then widened, so stored bytes FF FF FF FF
  // give 4294967295, not -1.
  std::uint32_t check_date_value = 0;
  if (ReadNumber(key, u"CheckDate", check_date_value)) {
    check_date = check_date_value;
  }
  // A stored zero and a missing value both end up as CurrentTime().
  if (check_date == 0) {
    check_date = CurrentTime();
  }
  ReadInteger(key, u"InfoTipXMLInfoSizeLimit", infotip_size_limit);
  ReadFlag(key, u"UntrustedInput", untrusted_input);
  ReadText(key, u"XMLCatalogFiles", xml_catalog_files);
}

void LRegistrySettings::UseBundledSchematronStylesheets() {
  // Each entry binds a reference to a field, so the loop writes through a const element into the
  // settings themselves.
  const struct {
    std::u16string& path;
    std::u16string_view bundled;
  } stylesheets[] = {
      {schematron.xsl_impl_path, u"schematron/iso-schematron.xsl"},
      {schematron.xsl_impl_path_1_5, u"schematron/schematron-1.5.xsl"},
      {schematron.preprocess_xsl, u"schematron/preprocess.xsl"},
  };
  for (const auto& stylesheet : stylesheets) {
    // A non-empty path from the registry is kept as it is; only an empty one takes the path of the
    // bundled file looked up among the program's data files.
    if (stylesheet.path.empty()) {
      stylesheet.path = FindCompanionFile(LCompanionKind::kData, stylesheet.bundled).path;
    }
  }
}

} // namespace zantor
