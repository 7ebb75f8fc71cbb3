#pragma once

#include <string>
#include <xercesc/dom/DOMNode.hpp>

namespace zantor {

enum class LDeclarationForm {
  kStandard, // Xerces-C's own serializer: <?xml version="1.0" encoding="UTF-8" standalone="no" ?>
  kShort,    // the program's own: <?xml version="1.0" encoding="UTF-8"?>
};

// Serialises `node` pretty-printed as UTF-8 with "\n" line ends into `bytes`. A document gets an
// XML declaration in the given form; any other node gets none. False when the serialiser
// reported an error.
bool SerializeNode(const xercesc::DOMNode* node, LDeclarationForm form, std::string& bytes);

} // namespace zantor
