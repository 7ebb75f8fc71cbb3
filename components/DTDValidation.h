#pragma once

#include <optional>
#include <string>

namespace zantor {

// The AltovaXML validator checks a document that declares a document type and names no XML
// Schema here, with Xerces-C, rather than in the automation server: the JDK's parser applies
// the name rules of XML 1.0 before its fifth edition and would call valid documents invalid.
// Such a document needs no server (and no Java) at all.

// What the check of a document against its DTD found.
struct LDTDCheck {
  // The document is one that the validator checks here: not a schema or DTD file by its name,
  // with a document type declaration and without XML Schema location hints on its root element.
  // Any other goes to the server.
  bool checked_here = false;
  // Nothing when it is valid; otherwise the first error as the server words it: "file, line L,
  // column C: message", where file is the file in which the error lies (the document or its
  // DTD).
  std::optional<std::u16string> first_error;
};

// Validates the document against its DTD, with the protections of every parser of the program
// (entity expansion limit, local regular files only, no network), and tells on the way whether
// it is one to check here; the document is read once (twice where the validating parse cannot
// stand for the plain scan that decides). Errors and fatal errors make it invalid, warnings do
// not, as in the automation server.
LDTDCheck CheckAgainstItsDTD(const std::u16string& path);

} // namespace zantor
