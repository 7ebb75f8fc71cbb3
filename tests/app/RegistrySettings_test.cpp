/*
 * Tests how LRegistrySettings reads a key of a parsed registry export. It covers the defaults kept
 * when the key is missing or empty, how each value's raw bytes become a number or text, how
 * numbered subkeys become lists, and where the bundled Schematron stylesheets come from.
 * ReadFromText wraps a test's value lines in an export so that each case starts from fresh
 * settings.
 */
#include "app/RegistrySettings.h"
#include "platform/Clock.h"
#include "platform/RegistryFile.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace zantor {
namespace {

// The settings read from the key Software\Zantorix of a registry export file's text.
LRegistrySettings ReadFromText(const std::string& values, const std::string& more_keys = "") {
  // The header and key line place the values in HKEY_CURRENT_USER\Software\Zantorix, and more_keys
  // can add subkeys below it. OpenKey then looks the key up without the hive.
  const LRegistryFile file = LRegistryFile::Parse("Windows Registry Editor Version 5.00\n"
                                                  "[HKEY_CURRENT_USER\\Software\\Zantorix]\n" +
                                                      values + "\n" + more_keys,
                                                  u"user.reg");
  // A warning would mean the test's own text is malformed, so every case checks for it.
  EXPECT_TRUE(file.warnings.empty());
  LRegistrySettings settings;
  settings.Read(*file.OpenKey(u"Software\\Zantorix"));
  return settings;
}

TEST(RegistrySettings, MissingKeyKeepsEveryDefault) {
  LRegistrySettings settings;
  settings.SetKeyPath(u"Software\\NoSuchKeyOfZantorTests");
  // Reading a key that does not exist returns false and leaves every field at its default,
  // check_date 0 included.
  EXPECT_FALSE(settings.Read());
  EXPECT_EQ(settings.key_path, u"Software\\NoSuchKeyOfZantorTests");
  EXPECT_EQ(settings.check_date, 0);
  EXPECT_TRUE(settings.schematron.do_preprocess);
  EXPECT_TRUE(settings.schematron.incl_preprocess_always);
  EXPECT_TRUE(settings.schematron_transform_from_disk);
  EXPECT_TRUE(settings.check_for_updates);
  EXPECT_EQ(settings.infotip_size_limit, 104857600);
  EXPECT_EQ(settings.default_extension, u"xml");
  EXPECT_FALSE(settings.assign_val_cmd);
}

TEST(RegistrySettings, EmptyKeyKeepsDefaultsAndStampsTheCheckDate) {
  // An existing key, even an empty one, stamps check_date with the current time, which is bounded
  // here by two CurrentTime calls.
  const std::int64_t before = CurrentTime();
  const LRegistrySettings settings = ReadFromText("");
  EXPECT_GE(settings.check_date, before);
  EXPECT_LE(settings.check_date, CurrentTime());
  EXPECT_TRUE(settings.schematron.do_preprocess);
  EXPECT_TRUE(settings.schematron_transform_from_disk);
  EXPECT_TRUE(settings.check_for_updates);
  EXPECT_EQ(settings.infotip_size_limit, 104857600);
  EXPECT_TRUE(settings.xsl_transform_history.empty());
  EXPECT_EQ(settings.cse_dll_path, u"");
}

TEST(RegistrySettings, FourByteAndTwoStepRules) {
  // The cases show the rules. A nonzero dword reads as true. Data longer than four bytes keeps the
  // default. Shorter data fills the low bytes, so 05,01 gives 0x105. Text is read as its bytes, so
  // "A" gives 0x41. Numbers are signed, so fffffffe gives -2, but the 64-bit check date takes
  // ffffffff as 4294967295. Text ends at its first zero UTF-16 unit, so 61,00,00,00,62,00 gives
  // "a".
  const struct {
    const char* name;
    std::string values;
    std::function<bool(const LRegistrySettings&)> holds;
  } cases[] = {
      {"dword 0 is false whatever the xsl",
       "\"SchematronDoPreProcess\"=dword:0\n\"SchematronPreProcessXSL\"=\"p.xsl\"",
       [](auto& s) {
         // Turning preprocessing off does not clear the stylesheet name; both are read on their
         // own.
         return !s.schematron.do_preprocess && s.schematron.preprocess_xsl == u"p.xsl";
       }},
      {"dword 0 with an empty xsl",
       "\"SchematronDoPreProcess\"=dword:0\n\"SchematronPreProcessXSL\"=hex:",
       [](auto& s) { return !s.schematron.do_preprocess && s.schematron.preprocess_xsl.empty(); }},
      {"dword 2 is true", "\"AssignValCmdDisableXMLSpy\"=dword:2",
       [](auto& s) { return s.assign_val_cmd_disable_xmlspy; }},
      {"eight bytes are too long", "\"InfoTipXMLInfoSizeLimit\"=hex(b):05,00,00,00,00,00,00,00",
       [](auto& s) { return s.infotip_size_limit == 104857600; }},
      {"short data fills the low bytes", "\"AssignValCmdIdx\"=hex:05,01",
       [](auto& s) { return s.assign_val_cmd_idx == 0x105; }},
      {"a text is read as its bytes", "\"SchematronErrorSeparator\"=\"A\"",
       [](auto& s) { return s.schematron.error_separator == 0x41; }},
      {"negative number", "\"AssignValCmdIdx\"=dword:fffffffe",
       [](auto& s) { return s.assign_val_cmd_idx == -2; }},
      {"check date is zero-extended", "\"CheckDate\"=dword:ffffffff",
       [](auto& s) { return s.check_date == 4294967295; }},
      {"empty data keeps the text",
       "\"XSVFolder\"=hex:", [](auto& s) { return s.xsv_folder.empty(); }},
      {"text ends at its first zero", "\"XSVFolder\"=hex:61,00,00,00,62,00",
       [](auto& s) { return s.xsv_folder == u"a"; }},
      {"a dword read as text", "\"SchematronPIName\"=dword:00000041",
       [](auto& s) { return s.schematron.pi_name == u"A"; }},
  };
  // One EXPECT serves every case, so the case name goes into the failure message to tell them
  // apart.
  for (const auto& c : cases) {
    EXPECT_TRUE(c.holds(ReadFromText(c.values))) << c.name;
  }
}

TEST(RegistrySettings, ListsStopAtTheFirstGap) {
  const LRegistrySettings settings =
      ReadFromText("", "[HKEY_CURRENT_USER\\Software\\Zantorix\\ValidateWithSchemaHistory]\n"
                       "\"Value00\"=\"a.xsd\"\n\"Value01\"=\"b.xsd\"\n\"Value03\"=\"d.xsd\"\n"
                       "[HKEY_CURRENT_USER\\Software\\Zantorix\\ExplorerColumnArray]\n"
                       "\"Value00\"=dword:3\n\"Value01\"=dword:1\n\"Value02\"=hex:01,02,03,04,05\n"
                       "\"Value03\"=dword:7\n");
  // Value02 is missing from the schema history, so reading stops after b.xsd and d.xsd is never
  // read. In the column array, Value02 has five bytes and so also ends the list.
  EXPECT_EQ(settings.validate_with_schema_history,
            (std::vector<std::u16string>{u"a.xsd", u"b.xsd"}));
  EXPECT_EQ(settings.explorer_column_array, (std::vector<std::int32_t>{3, 1}));
}

TEST(RegistrySettings, ListValueNamesHaveAtLeastTwoDigits) {
  std::string values;
  // Names run from Value00 to Value99 and then Value100. Dword data is hex, so the 101st entry,
  // dword:100, holds 0x100.
  for (int i = 0; i <= 100; ++i) {
    values += "\"Value" + std::string(i < 10 ? "0" : "") + std::to_string(i) +
              "\"=dword:" + std::to_string(i) + "\n";
  }
  const LRegistrySettings settings =
      ReadFromText("", "[HKEY_CURRENT_USER\\Software\\Zantorix\\ExplorerColumnWidths]\n" + values);
  ASSERT_EQ(settings.explorer_column_widths.size(), 101u);
  EXPECT_EQ(settings.explorer_column_widths[100], 0x100);
}

TEST(RegistrySettings, RegeditExportReadsEveryForm) {
  std::ifstream stream(ZANTOR_TEST_FIXTURES "/exported-zantorix-key.reg", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(stream)),
                          std::istreambuf_iterator<char>());
  // The export is read from a fixture file so that every value form an export writes passes
  // through the same parser.
  const LRegistryFile file = LRegistryFile::Parse(bytes, u"exported-zantorix-key.reg");
  EXPECT_TRUE(file.warnings.empty());
  LRegistrySettings settings;
  settings.Read(*file.OpenKey(u"SOFTWARE\\zantorix"));
  EXPECT_TRUE(settings.assign_val_cmd);
  EXPECT_EQ(settings.assign_val_cmd_idx, -1);
  EXPECT_EQ(settings.batch_settings, u"C:\\batch\\\"quoted\".xml");
  EXPECT_EQ(settings.cse_dll_path, u"/opt/cse.so");
  EXPECT_FALSE(settings.schematron.do_preprocess);
  EXPECT_EQ(settings.schematron.preprocess_xsl, u"");
  EXPECT_EQ(settings.schematron.error_separator, 5);
  EXPECT_EQ(settings.schematron.pi_name, u"oxygen");
  EXPECT_EQ(settings.xsv_folder, u"/opt/xsv");
  EXPECT_EQ(settings.xs3p_stylesheet_path, u"a");
  EXPECT_GT(settings.check_date, 0);
  EXPECT_EQ(settings.infotip_size_limit, 104857600);
  EXPECT_TRUE(settings.check_for_updates); // "0" is the four bytes 30 00 00 00
  EXPECT_TRUE(settings.auto_run_batch);
  EXPECT_EQ(settings.xsl_transform_history,
            (std::vector<std::u16string>{u"first.xsl", u"second.xsl"}));
  EXPECT_EQ(settings.explorer_column_widths, (std::vector<std::int32_t>{100, 200}));
  // Entries whose text is empty stay in the list and keep their places before x; only a missing
  // name ends it.
  EXPECT_EQ(settings.schematron_schema_history, (std::vector<std::u16string>{u"", u"", u"x"}));
}

// The test program runs in the build tree, beside the program's own Schematron stylesheets.
TEST(RegistrySettings, UnnamedSchematronStylesheetsAreTheBundledOnes) {
  LRegistrySettings settings = ReadFromText(R"("SchematronXSLTextImplPath"="mine/iso.xsl")");
  // Only the stylesheet paths left empty are filled with files from the build's schematron folder,
  // so the path read from the key stays as it is.
  settings.UseBundledSchematronStylesheets();
  const std::u16string bundled = u"" ZANTOR_BINARY_DIR "/schematron/";
  EXPECT_EQ(settings.schematron.xsl_impl_path, u"mine/iso.xsl");
  EXPECT_EQ(settings.schematron.xsl_impl_path_1_5, bundled + u"schematron-1.5.xsl");
  EXPECT_EQ(settings.schematron.preprocess_xsl, bundled + u"preprocess.xsl");
}

} // namespace
} // namespace zantor
