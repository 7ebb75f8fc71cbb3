#pragma once

#include "engines/AltovaXMLInterface.h"
#include "platform/ComObject.h"

#include <cstdint>
#include <string>
#include <string_view>

// The members of the MSXML 4.0 DOM document that the MSXML engine calls. Calls return a status
// (LComStatus); a negative status is a failure.
namespace zantor {

inline constexpr std::u16string_view kMSXMLDocumentClassId =
    u"{88D969C0-F192-11D4-A65F-0040963251E5}";

// Why the last load failed: the first error met, with the text of the source line it names.
// Line and column are 1-based, 0 when the error has no position.
class IXMLDOMParseError : public LComObject {
public:
  virtual LComStatus GetReason(std::u16string& reason) = 0;
  virtual LComStatus GetSrcText(std::u16string& source_text) = 0;
  virtual LComStatus GetLine(std::int32_t& line) = 0;
  virtual LComStatus GetLinepos(std::int32_t& column) = 0;
};

class IXMLDOMDocument : public LComObject {
public:
  // The in-process document only loads synchronously; false is the only setting it honours.
  virtual LComStatus PutAsync(bool async) = 0;
  virtual LComStatus PutValidateOnParse(bool validate) = 0;
  virtual LComStatus PutResolveExternals(bool resolve) = 0;
  // `success` is false when the document is not well-formed, not valid (with validation on) or
  // cannot be read; the parse error then says why.
  virtual LComStatus Load(std::u16string_view path, bool& success) = 0;
  // The parse error of the last load (an empty one after a successful load).
  virtual LComStatus GetParseError(LComRef<IXMLDOMParseError>& parse_error) = 0;
};

// Creates a document through the class factory; nothing when the class is not installed.
LComRef<IXMLDOMDocument> CreateMSXMLDocument();

} // namespace zantor
