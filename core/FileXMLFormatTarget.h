#pragma once

#include <cstdio>
#include <xercesc/framework/XMLFormatter.hpp>

namespace zantor {

// An output target over a file that its owner has opened and will close. A failed write throws
// the Xerces-C file exception, which passes through the serializer to the owner, who catches
// file errors around the whole write.
// Carried: the log is written through the file services of platform/Files; only the tests use it.
class LFileXMLFormatTarget : public xercesc::XMLFormatTarget {
public:
  explicit LFileXMLFormatTarget(std::FILE* file) : file(file) {}

  void writeChars(const XMLByte* const bytes, const XMLSize_t count,
                  xercesc::XMLFormatter* const formatter) override;

private:
  std::FILE* file;
};

} // namespace zantor
