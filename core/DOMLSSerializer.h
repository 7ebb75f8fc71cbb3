#pragma once

#include <xercesc/dom/impl/DOMLSSerializerImpl.hpp>

namespace zantor {

// The DOM serializer of the log copies and side files. It writes the XML declaration without the
// standalone pseudo-attribute and without a space before "?>"
// (<?xml version="1.0" encoding="UTF-8"?>); everything else is the base serializer's.
class LDOMLSSerializerImpl : public xercesc::DOMLSSerializerImpl {
public:
  explicit LDOMLSSerializerImpl(
      xercesc::MemoryManager* manager = xercesc::XMLPlatformUtils::fgMemoryManager)
      : DOMLSSerializerImpl(manager) {}

  // The base's write with the document node written here; the base offers no other way to
  // replace how a document node is written.
  bool write(const xercesc::DOMNode* node, xercesc::DOMLSOutput* const output) override;

private:
  void ProcessDocument(const xercesc::DOMDocument* document);

  bool omit_standalone = true;
};

} // namespace zantor
