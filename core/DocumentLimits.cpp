/*
 * Keeps the running counts of one parse against the limits: the open element depth, and the
 * characters produced by entities, measured against a budget fixed in Start.
 */
#include "core/DocumentLimits.h"

#include "platform/Text.h"

#include <algorithm>

namespace zantor {

void LDocumentLimits::Start(std::uint64_t input_size) {
  depth = 0;
  expanded = 0;
  // The budget is ten times the input size, saturating instead of overflowing, and never below the
  // floor. A 200,000-byte document gets 10,000,000; a 5,000,000-byte one gets 50,000,000.
  const std::uint64_t scaled =
      input_size > UINT64_MAX / kExpansionFactor ? UINT64_MAX : input_size * kExpansionFactor;
  expansion_budget = std::max(kExpansionFloor, scaled);
}

std::u16string LDocumentLimits::EnterElement(std::size_t attribute_count) {
  // Depth is checked before the attribute count, and a refused element leaves the depth unchanged.
  if (depth >= kMaxElementDepth) {
    return u"Depth limit exceeded: the elements are nested more than " + ToText(kMaxElementDepth) +
           u" levels deep.";
  }
  if (attribute_count > kMaxAttributesPerElement) {
    return u"Attribute limit exceeded: an element has more than " +
           ToText(kMaxAttributesPerElement) + u" attributes.";
  }
  ++depth;
  return {};
}

void LDocumentLimits::LeaveElement() {
  // An unmatched leave cannot wrap the unsigned depth.
  if (depth > 0) {
    --depth;
  }
}

std::u16string LDocumentLimits::Expand(std::uint64_t characters) {
  // The count adds up over the whole parse, so once it passes the budget every later call returns
  // the message too.
  expanded += characters;
  return expanded > expansion_budget ? ExpansionMessage() : std::u16string();
}

std::u16string LDocumentLimits::ExpansionMessage() const {
  return u"Entity expansion limit exceeded: the entity references expand to more than " +
         ToText(static_cast<std::int64_t>(expansion_budget)) + u" characters (" +
         ToText(kExpansionFactor) + u" times the size of the document, at least " +
         ToText(kExpansionFloor) + u").";
}

} // namespace zantor
