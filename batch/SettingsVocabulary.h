#pragma once

#include <string>
#include <vector>
#include <xercesc/dom/DOMDocument.hpp>

namespace zantor {

// The reader of settings documents is lenient: an element or attribute it does not know, a
// validator name it cannot match, a value it cannot read all leave defaults in place without a
// word. This check names each of them, so that a typing mistake does not pass for a batch that
// ran as meant. It reports only; what is read stays as the reader has it.
//
// Appends one text per finding to `warnings`, element by element in document order (the
// attributes of one element in the order of their names: a DOM keeps no other).
void CheckSettingsVocabulary(const xercesc::DOMDocument& document,
                             std::vector<std::u16string>& warnings);

} // namespace zantor
