/*
 * Writes the serializer's output bytes straight to an already open C file and throws the Xerces-C
 * file-write exception on a short write.
 */
#include "core/FileXMLFormatTarget.h"

#include <xercesc/util/PlatformUtils.hpp>

namespace zantor {

using namespace xercesc;

void LFileXMLFormatTarget::writeChars(const XMLByte* const bytes, const XMLSize_t count,
                                      XMLFormatter* const) {
  // A null file or a zero count writes nothing; otherwise all count bytes must be written, so 7
  // written of 10 throws.
  if (file != nullptr && count != 0 && std::fwrite(bytes, 1, count, file) != count) {
    ThrowXMLwithMemMgr(XMLPlatformUtilsException, XMLExcepts::File_CouldNotWriteToFile,
                       XMLPlatformUtils::fgMemoryManager);
  }
}

} // namespace zantor
