#pragma once

#include "engines/MSXMLInterface.h"

#include <cstdint>
#include <string>

// The MSXML 4.0 DOM document of this platform, built on libxml2. It does what the MSXML engine
// asks of the original component: a synchronous load that checks well-formedness and, with
// validation on, validity against the document's DTD and against the XML Schemas named by the
// xsi:schemaLocation and xsi:noNamespaceSchemaLocation hints of its root element, resolved
// relative to the document. The DOM itself is not kept: nothing reads it.
//
// resolveExternals reads the external DTD subset and external entities; validation reads the DTD
// whatever that setting says, as a DTD cannot be checked unread. Every external resource comes
// from a local file: a network address is refused with an error, never fetched. The program's XML
// catalogs may name a local copy of a resource; libxml2's catalogs of the system are not used.
// libxml2's bounds on entity expansion stay in force, so an entity bomb ends the load with an
// error.
namespace zantor {

class LMSXMLParseError : public IXMLDOMParseError {
public:
  LMSXMLParseError() = default;
  LMSXMLParseError(std::u16string reason, std::u16string source_text, std::int32_t line,
                   std::int32_t column);

  LComStatus GetReason(std::u16string& reason) override;
  LComStatus GetSrcText(std::u16string& source_text) override;
  LComStatus GetLine(std::int32_t& line) override;
  LComStatus GetLinepos(std::int32_t& column) override;

private:
  std::u16string reason;
  std::u16string source_text;
  std::int32_t line = 0;
  std::int32_t column = 0;
};

class LMSXMLDocument : public IXMLDOMDocument {
public:
  LMSXMLDocument();
  ~LMSXMLDocument() override;
  LMSXMLDocument(const LMSXMLDocument&) = delete;
  LMSXMLDocument& operator=(const LMSXMLDocument&) = delete;

  LComStatus PutAsync(bool async) override;
  LComStatus PutValidateOnParse(bool validate) override;
  LComStatus PutResolveExternals(bool resolve) override;
  LComStatus Load(std::u16string_view path, bool& success) override;
  LComStatus GetParseError(LComRef<IXMLDOMParseError>& parse_error) override;

private:
  bool validate_on_parse = true;
  bool resolve_externals = true;
  LComRef<LMSXMLParseError> parse_error;
  // The program's XML catalogs (SharedXMLCatalog) as libxml2's list of local catalogs, read when
  // a load first needs them; null without catalogs.
  void* catalogs = nullptr;
};

// The creator that installs the document with the class factory.
LComRef<LComObject> NewMSXMLDocument();

} // namespace zantor
