#pragma once

#include "platform/ComObject.h"

#include <cstdint>
#include <string>
#include <string_view>

// The automation interface of the AltovaXML server: an application object that hands out an
// XML validator and an XSLT 2.0 processor. Calls return a status; a negative status is a failure.
namespace zantor {

using LComStatus = std::int32_t;
constexpr LComStatus kComOk = 0;
constexpr LComStatus kComFail = -2147467259; // E_FAIL
inline bool ComFailed(LComStatus status) {
  return status < 0;
}

inline constexpr std::u16string_view kAltovaXMLClassId = u"{533BAC07-C702-4D91-8D37-39FDC919A19C}";

class IAltovaXMLValidator : public LComObject {
public:
  virtual LComStatus SetInputXMLFileName(std::u16string_view path) = 0;
  // `valid` is the server's 16-bit boolean: non-zero means valid.
  virtual LComStatus IsValid(std::int16_t& valid) = 0;
  virtual LComStatus GetLastErrorMessage(std::u16string& message) = 0;
};

class IAltovaXSLT2 : public LComObject {
public:
  virtual LComStatus SetInputXMLFileName(std::u16string_view path) = 0;
  virtual LComStatus SetInputXMLFromText(std::u16string_view text) = 0;
  // The empty name clears the stylesheet file name.
  virtual LComStatus SetXSLFileName(std::u16string_view path) = 0;
  // `base_path` (a file path; empty: none) is where the stylesheet's relative references
  // (imports, includes, document()) resolve, as if the text had been read from that file.
  virtual LComStatus SetXSLFromText(std::u16string_view text,
                                    std::u16string_view base_path = {}) = 0;
  virtual LComStatus Execute(std::u16string_view output_path) = 0;
  virtual LComStatus ExecuteAndGetResultAsString(std::u16string& result) = 0;
  virtual LComStatus GetLastErrorMessage(std::u16string& message) = 0;
};

class IAltovaXMLApplication : public LComObject {
public:
  virtual LComStatus GetXSLT2(LComRef<IAltovaXSLT2>& processor) = 0;
  virtual LComStatus GetXMLValidator(LComRef<IAltovaXMLValidator>& validator) = 0;
};

// Creates the application object through the class factory; nothing when the component is not
// installed or its server cannot be started.
LComRef<IAltovaXMLApplication> CreateAltovaXMLApplication();

// The one application object of a run (the files of -v, the units of a batch): created when it is
// first asked for, since its server is a Java process that most runs never need, and the same one
// for the rest of the run, also when it could not be created. The server lives as long as the
// object, so the files and units of a run share it.
class LSharedAltovaXMLApplication {
public:
  // Null when the component is not available.
  LComRef<IAltovaXMLApplication> Get() const;

private:
  // Made on first use by a holder that is otherwise read only.
  mutable bool created = false;
  mutable LComRef<IAltovaXMLApplication> application;
};

} // namespace zantor
