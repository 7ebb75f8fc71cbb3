#pragma once

#include <cstddef>
#include <string>

// Documents beyond (or just within) the document limits, made at test time: the hostile ones are
// a few hundred kilobytes that would cost gigabytes or minutes without the limits.
namespace zantor::hostile {

inline std::string Repeat(const std::string& text, std::size_t count) {
  std::string out;
  out.reserve(text.size() * count);
  for (std::size_t i = 0; i < count; ++i) {
    out += text;
  }
  return out;
}

inline std::string Nested(std::size_t depth) {
  return Repeat("<a>", depth) + Repeat("</a>", depth);
}

inline std::string WithAttributes(std::size_t count) {
  std::string document = "<r";
  for (std::size_t i = 0; i < count; ++i) {
    document += " a" + std::to_string(i) + "=\"1\"";
  }
  return document + "/>";
}

// One 10,000-character entity referenced `references` times, in the text or in an attribute; valid
// against its DTD.
inline std::string Amplified(std::size_t references, bool in_attribute) {
  const std::string declaration = "<!DOCTYPE r [<!ELEMENT r (#PCDATA)><!ATTLIST r x CDATA #IMPLIED>"
                                  "<!ENTITY e \"" +
                                  std::string(10000, 'x') + "\">]>";
  const std::string refs = Repeat("&e;", references);
  return declaration + (in_attribute ? "<r x=\"" + refs + "\"/>" : "<r>" + refs + "</r>");
}

} // namespace zantor::hostile
