#pragma once

#include "engines/AltovaXMLInterface.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

namespace zantor {

// Kinds of task.
// Carried: 3 and 4 belong to the XML signature tasks, which no settings document can name.
enum LTaskKind : std::int32_t {
  kNoTask = 0,
  kXSLTransformationTask = 1,
  kXS3PSchemaDocTask = 2,
  kDSIGSignTask = 3,
  kDSIGVerifyTask = 4,
};

// A job that runs once after all batch units, described by a `task` element of the settings
// document. A failed run leaves its reason in the error text.
class LTaskElement {
public:
  virtual ~LTaskElement() = default;
  LTaskElement(const LTaskElement&) = delete;
  LTaskElement& operator=(const LTaskElement&) = delete;

  virtual bool ReadFromElement(const xercesc::DOMElement* element) = 0;
  virtual bool Run() = 0;
  // Writes the task's `type` and parameters into a `task` element, the inverse of reading.
  // Carried: the program never writes a settings document; only the tests call it.
  virtual void WriteToElement(xercesc::DOMDocument* document, xercesc::DOMElement* element);

  const std::u16string& GetErrorText() const { return error_text; }
  std::int32_t GetKind() const { return kind; }

protected:
  explicit LTaskElement(std::int32_t kind) : kind(kind) {}

  using LParameter = std::pair<const char16_t*, std::u16string*>;
  // Copies the attributes of the first `parameters` element below `element` into the fields;
  // false when there is no element or no `parameters`.
  static bool ReadParameters(const xercesc::DOMElement* element,
                             std::initializer_list<LParameter> parameters);
  // Sets `type` on `element` and appends a `parameters` element with one attribute per field.
  static void WriteParameters(xercesc::DOMDocument* document, xercesc::DOMElement* element,
                              const char16_t* type_name,
                              std::initializer_list<LParameter> parameters);
  // The XSLT 2.0 processor of the application; null when there is none, with "AltovaXML is not
  // available." as the error text when the application is missing and the text unchanged when
  // the application gives no processor.
  LComRef<IAltovaXSLT2> GetXSLT2Processor(IAltovaXMLApplication* application);
  // The failure of a processor run: its last error message becomes the error text.
  bool FailWithMessageOf(IAltovaXSLT2& processor);

  std::u16string error_text;
  std::int32_t kind = kNoTask;
};

} // namespace zantor
