/*
 * Serialises a node into a byte string with Xerces-C's load-and-save serializer or the program's
 * short-declaration one, writing to an in-memory target. Every failure, whether thrown or reported
 * by the serializer, becomes false.
 */
#include "core/DOMWriting.h"

#include "core/DOMLSSerializer.h"

#include <memory>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMLSOutput.hpp>
#include <xercesc/dom/DOMLSSerializer.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace zantor {

using namespace xercesc;

namespace {
// The serializer and the output are ended with release(); LReleased ties that call to scope, so
// each return path frees them.
template <class T> struct LReleaser {
  void operator()(T* object) const { object->release(); }
};
template <class T> using LReleased = std::unique_ptr<T, LReleaser<T>>;
} // namespace

bool SerializeNode(const DOMNode* node, LDeclarationForm form, std::string& bytes) {
  // Looking the implementation up allocates too: running out of memory there fails the writing
  // like any other step, it does not end the program.
  try {
    DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(u"LS");
    if (implementation == nullptr || node == nullptr) {
      return false;
    }
    // kShort builds the program's subclass directly, and it is released the same way as the
    // serializer the implementation creates.
    LReleased<DOMLSSerializer> serializer(form == LDeclarationForm::kShort
                                              ? new LDOMLSSerializerImpl()
                                              : implementation->createLSSerializer());
    DOMConfiguration* configuration = serializer->getDomConfig();
    // Pretty printing is set only where the serializer accepts it, so a serializer without it
    // still writes.
    if (configuration->canSetParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true)) {
      configuration->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
    }
    serializer->setNewLine(u"\n");
    MemBufFormatTarget target;
    LReleased<DOMLSOutput> output(implementation->createLSOutput());
    output->setEncoding(u"UTF-8");
    output->setByteStream(&target);
    if (!serializer->write(node, output.get())) {
      return false;
    }
    // The bytes are copied out before the in-memory target goes out of scope.
    bytes.assign(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
    return true;
  } catch (...) {
    return false;
  }
}

} // namespace zantor
