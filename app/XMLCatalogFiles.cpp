/*
 * Splits two white-space-separated lists of catalog files into one list, the environment's entries
 * first.
 */
#include "app/XMLCatalogFiles.h"

#include "platform/Files.h"

namespace zantor {

namespace {
void AppendWords(std::u16string_view text, std::vector<std::u16string>& words) {
  std::u16string word;
  for (const char16_t c : text) {
    // Runs of separators, and leading or trailing ones, yield no empty entries: "  a\tb " gives a
    // and b.
    if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
      if (!word.empty()) {
        words.push_back(std::move(word));
        word.clear();
      }
    } else {
      word += c;
    }
  }
  if (!word.empty()) {
    words.push_back(std::move(word));
  }
}
} // namespace

std::vector<std::u16string> UserXMLCatalogFiles(const std::u16string& registry_list) {
  std::vector<std::u16string> files;
  AppendWords(EnvironmentValue("XML_CATALOG_FILES"), files);
  AppendWords(registry_list, files);
  return files;
}

} // namespace zantor
