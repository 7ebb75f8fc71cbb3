#pragma once

#include "components/AutomationServerConnection.h"
#include "engines/AltovaXMLInterface.h"

#include <memory>
#include <string>
#include <vector>

// The objects of the AltovaXML class, served by the automation server. Each object keeps the
// state that its calls set (input, stylesheet, last error) and sends it whole with the request
// that needs it, so the server keeps nothing on an object's behalf.
namespace zantor {

class LAutomationApplication : public IAltovaXMLApplication {
public:
  explicit LAutomationApplication(std::shared_ptr<LAutomationServerConnection> connection);
  LComStatus GetXSLT2(LComRef<IAltovaXSLT2>& processor) override;
  LComStatus GetXMLValidator(LComRef<IAltovaXMLValidator>& validator) override;

private:
  std::shared_ptr<LAutomationServerConnection> connection;
};

class LAutomationXMLValidator : public IAltovaXMLValidator {
public:
  explicit LAutomationXMLValidator(std::shared_ptr<LAutomationServerConnection> connection);
  LComStatus SetInputXMLFileName(std::u16string_view path) override;
  LComStatus IsValid(std::int16_t& valid) override;
  LComStatus GetLastErrorMessage(std::u16string& message) override;

private:
  std::shared_ptr<LAutomationServerConnection> connection;
  std::u16string input;
  std::u16string last_error;
};

class LAutomationXSLT2 : public IAltovaXSLT2 {
public:
  explicit LAutomationXSLT2(std::shared_ptr<LAutomationServerConnection> connection);
  LComStatus SetInputXMLFileName(std::u16string_view path) override;
  LComStatus SetInputXMLFromText(std::u16string_view text) override;
  LComStatus SetXSLFileName(std::u16string_view path) override;
  LComStatus SetXSLFromText(std::u16string_view text, std::u16string_view base_path) override;
  LComStatus Execute(std::u16string_view output_path) override;
  LComStatus ExecuteAndGetResultAsString(std::u16string& result) override;
  LComStatus GetLastErrorMessage(std::u16string& message) override;

private:
  // A request's answer as a status; a failure's message becomes the last error.
  LComStatus Transform(std::u16string_view output_kind, std::u16string_view output,
                       std::vector<std::u16string>& reply);

  std::shared_ptr<LAutomationServerConnection> connection;
  std::u16string input_kind = u"none";
  std::u16string input;
  std::u16string xsl_kind = u"none";
  std::u16string xsl;
  std::u16string xsl_base;
  std::u16string last_error;
};

// The class factory's creator for the AltovaXML class: joins the server that `server_command`
// names (the built-in one when it is empty), which starts with the first request that needs it.
// Nothing when the server's program is not there.
LComRef<LComObject> CreateAutomationApplication(const std::vector<std::u16string>& server_command);

} // namespace zantor
