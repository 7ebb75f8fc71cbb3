/*
 * Maps validator kinds to and from names by their position in one table.
 */
#include "batch/ValidatorKind.h"

#include "platform/Text.h"

#include <array>

namespace zantor {

namespace {
constexpr std::array<std::u16string_view, 8> kNames = {
    u"Saxon", u"MSXML", u"XercesC", u"XercesC-SAX", u"AltovaXML", u"XSV", u"CSEHTML", u"Schematron",
};
} // namespace

std::u16string_view ValidatorKindName(std::uint32_t kind) {
  // Any index past the table, kNoValidator included, gives an empty view.
  return kind < kNames.size() ? kNames[kind] : std::u16string_view();
}

std::uint32_t ValidatorKindFromName(std::u16string_view name) {
  for (std::uint32_t kind = 0; kind < kNames.size(); ++kind) {
    // Case is ignored, and the first match in table order wins.
    if (EqualsNoCase(name, kNames[kind])) {
      return kind;
    }
  }
  return kNoValidator;
}

} // namespace zantor
