#pragma once

#include <cstdint>
#include <string_view>

namespace zantor {

// The engine of a validation unit. A unit holds any 32-bit value; one outside 0 to 7 means the
// unit has no validator.
enum ValidatorKind : std::uint32_t {
  kSaxonValidator = 0,
  kMSXMLValidator = 1,
  kXercesCValidator = 2,
  kXercesCSAXValidator = 3,
  kAltovaXMLValidator = 4,
  kXSVValidator = 5,
  kCSEHTMLValidator = 6,
  kSchematronValidator = 7,
  kNoValidator = 0xFFFFFFFF,
};

// The name of a kind as the settings document and the log write it; empty for a value that
// names no engine.
std::u16string_view ValidatorKindName(std::uint32_t kind);

// The kind a name stands for, compared without regard to case; kNoValidator for any other name.
std::uint32_t ValidatorKindFromName(std::u16string_view name);

} // namespace zantor
