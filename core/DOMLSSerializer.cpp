/*
 * Serialises a DOM node with Xerces-C's serializer, but writes the document node itself so that
 * the XML declaration can leave out the standalone pseudo-attribute. write picks the output's byte
 * stream, or a local file named by its system ID, and settles the encoding, line end and XML
 * version. It then builds the formatter and hands a document to ProcessDocument and any other node
 * to the base's processNode. ProcessDocument writes the BOM and the declaration, then passes each
 * child to processNode.
 */
#include "core/DOMLSSerializer.h"

#include <memory>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMLSOutput.hpp>
#include <xercesc/framework/LocalFileFormatTarget.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/TranscodingException.hpp>
#include <xercesc/util/XMLDOMMsg.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace zantor {

using namespace xercesc;

namespace {
// Null and empty texts both count as unset, so an empty setting falls through to the next choice.
const XMLCh* NonEmpty(const XMLCh* text) {
  return text != nullptr && *text != 0 ? text : nullptr;
}
} // namespace

bool LDOMLSSerializerImpl::write(const DOMNode* node, DOMLSOutput* const output) {
  XMLFormatTarget* target = output->getByteStream();
  std::unique_ptr<XMLFormatTarget> file_target;
  // With neither a byte stream nor a system ID there is nowhere to write, and the write fails
  // before any state is touched.
  if (target == nullptr) {
    if (output->getSystemId() == nullptr) {
      return false;
    }
    file_target = std::make_unique<LocalFileFormatTarget>(output->getSystemId(), fMemoryManager);
    target = file_target.get();
  }
  const DOMDocument* document = node->getNodeType() == DOMNode::DOCUMENT_NODE
                                    ? static_cast<const DOMDocument*>(node)
                                    : node->getOwnerDocument();
  // Encoding precedence: the output's own, then the document's input encoding, then its declared
  // encoding, then UTF-8.
  fEncodingUsed = NonEmpty(output->getEncoding());
  if (fEncodingUsed == nullptr && document != nullptr) {
    fEncodingUsed = NonEmpty(document->getInputEncoding());
    if (fEncodingUsed == nullptr) {
      fEncodingUsed = NonEmpty(document->getXmlEncoding());
    }
  }
  if (fEncodingUsed == nullptr) {
    fEncodingUsed = XMLUni::fgUTF8EncodingString;
  }
  // The base's newline setting wins when it is set; otherwise each line ends in "\n".
  fNewLineUsed = NonEmpty(fNewLine) != nullptr ? fNewLine : u"\n";
  fDocumentVersion = document != nullptr && NonEmpty(document->getXmlVersion()) != nullptr
                         ? document->getXmlVersion()
                         : XMLUni::fgVersion1_0;
  fIsXml11 = XMLString::equals(fDocumentVersion, XMLUni::fgVersion1_1);
  // The base's per-write state is reset so that a serializer used for a second write does not
  // carry over counts from the first.
  fErrorCount = 0;
  fLineFeedInTextNodePrinted = false;
  fLastWhiteSpaceInTextNode = 0;

  std::unique_ptr<XMLFormatter> formatter;
  try {
    formatter = std::make_unique<XMLFormatter>(fEncodingUsed, fDocumentVersion, target,
                                               XMLFormatter::NoEscapes, XMLFormatter::UnRep_CharRef,
                                               fMemoryManager);
  } catch (const TranscodingException& exception) {
    // An encoding the transcoder cannot serve fails here; it is reported as a fatal error and
    // nothing has been written.
    reportError(node, DOMError::DOM_SEVERITY_FATAL_ERROR, exception.getMessage());
    return false;
  }
  fFormatter = formatter.get();
  try {
    if (node->getNodeType() == DOMNode::DOCUMENT_NODE) {
      ProcessDocument(document);
    } else {
      processNode(node, 0);
    }
    target->flush();
  } catch (const TranscodingException&) {
    target->flush();
    return false;
  } catch (const XMLDOMMsg::Codes) {
    target->flush();
    return false;
  } catch (const OutOfMemoryException&) {
    throw;
  } catch (...) {
    target->flush();
    throw;
  }
  // Errors that the base reported through reportError without throwing still make the write fail.
  return fErrorCount == 0;
}

void LDOMLSSerializerImpl::ProcessDocument(const DOMDocument* document) {
  processBOM();
  setURCharRef();
  // The declaration is written only while the XML-declaration parameter is on, which reads here as
  // a non-null answer.
  if (getParameter(XMLUni::fgDOMXMLDeclaration) != nullptr) {
    *fFormatter << u"<?xml version=\"" << fDocumentVersion << u"\" " << u"encoding=\""
                << fEncodingUsed << u"\"";
    if (!omit_standalone) {
      *fFormatter << u" standalone=\""
                  << (document->getXmlStandalone() ? XMLUni::fgYesString : XMLUni::fgNoString)
                  << u"\"";
    }
    *fFormatter << u"?>";
  }
  for (const DOMNode* child = document->getFirstChild(); child != nullptr;
       child = child->getNextSibling()) {
    processNode(child, 0);
  }
  // One line end after the last child ends the output.
  printNewLine();
}

} // namespace zantor
