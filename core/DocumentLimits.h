#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The bounds on the work that one document may cause, the same for every engine that reads
// documents in this process. Each is far above what real documents need; a document beyond one
// is a hostile or broken one, and its parse ends with a message that names the limit.
namespace zantor {

// Xerces-C looks namespace prefixes up through every open element, so its time grows with the
// square of the depth (100,000 levels: half a minute). At 10,000 levels the lookups cost a third
// of a second; libxml2 stops at 256 levels, or 2,048 with its "huge" option, and real documents
// rarely pass a few hundred.
inline constexpr std::size_t kMaxElementDepth = 10000;

// The DOM keeps an element's attributes in a list that each new attribute searches, and libxml2
// compares each attribute with all before it: both grow with the square of the count. The JDK's
// parsers stop at the same number (jdk.xml.elementAttributeLimit).
inline constexpr std::size_t kMaxAttributesPerElement = 10000;

// The text that entity references produce may reach this many times the document's size, and
// never less than the floor: libxml2 2.9 draws its line at the same place. A hand-written
// document stays far below it; a few hundred kilobytes that multiply one entity thousands of
// times (gigabytes of text) stop at the first few million characters.
inline constexpr std::uint64_t kExpansionFactor = 10;
inline constexpr std::uint64_t kExpansionFloor = 10000000;

// The limits of one parse, fed by the parser's events. Each event returns the message of the
// limit that it passes, or an empty text while the document stays within them.
class LDocumentLimits {
public:
  // Starts a parse of a document of `input_size` bytes.
  void Start(std::uint64_t input_size);

  std::u16string EnterElement(std::size_t attribute_count);
  void LeaveElement();
  // Characters that entity references put into the document, attribute values included.
  std::u16string Expand(std::uint64_t characters);

  // The most characters that entity references may produce in this parse.
  std::uint64_t ExpansionBudget() const { return expansion_budget; }
  std::u16string ExpansionMessage() const;

private:
  std::size_t depth = 0;
  std::uint64_t expanded = 0;
  std::uint64_t expansion_budget = kExpansionFloor;
};

} // namespace zantor
