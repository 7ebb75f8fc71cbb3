/*
 * Implements the application, validator and XSLT 2 objects over one shared server connection. The
 * application gives each validator or processor it makes the connection it holds. The setters only
 * record completed paths or text, each with a kind tag, and each run sends all of that state in a
 * single VALIDATE or TRANSFORM request. The validator tries a local DTD check first and asks the
 * server only when that check was not made here. Every failure leaves its message in last_error
 * for GetLastErrorMessage.
 */
#include "components/AutomationObjects.h"

#include "components/DTDValidation.h"
#include "platform/CompanionFiles.h"
#include "platform/Paths.h"

#include <optional>
#include <utility>

namespace zantor {

LAutomationApplication::LAutomationApplication(
    std::shared_ptr<LAutomationServerConnection> connection)
    : connection(std::move(connection)) {}

LComStatus LAutomationApplication::GetXSLT2(LComRef<IAltovaXSLT2>& processor) {
  processor = MakeComObject<LAutomationXSLT2>(connection);
  return kComOk;
}

LComStatus LAutomationApplication::GetXMLValidator(LComRef<IAltovaXMLValidator>& validator) {
  validator = MakeComObject<LAutomationXMLValidator>(connection);
  return kComOk;
}

LAutomationXMLValidator::LAutomationXMLValidator(
    std::shared_ptr<LAutomationServerConnection> connection)
    : connection(std::move(connection)) {}

// Paths are completed here: the server's current directory is the one the program had when the
// server started.
LComStatus LAutomationXMLValidator::SetInputXMLFileName(std::u16string_view path) {
  input = CompletePath(path);
  return kComOk;
}

LComStatus LAutomationXMLValidator::IsValid(std::int16_t& valid) {
  valid = 0;
  std::optional<std::u16string> error;
  // A document that the local DTD check handled never reaches the server; that check's first_error
  // stands in for the server's answer.
  if (LDTDCheck check = CheckAgainstItsDTD(input); check.checked_here) {
    error = std::move(check.first_error);
  } else {
    std::vector<std::u16string> reply;
    // When Call fails it leaves exactly one field in reply, the reason, so front() is defined
    // here.
    if (!connection->Call({u"VALIDATE", input}, reply)) {
      last_error = reply.front();
      return kComFail;
    }
    // Only a reply whose first field is "0" marks the document invalid, with the second field as
    // its message, or an empty message when there is none; any other reply counts as valid.
    if (!reply.empty() && reply.front() == u"0") {
      error = reply.size() > 1 ? reply[1] : std::u16string();
    }
  }
  if (!error) {
    valid = -1; // VARIANT_TRUE
    return kComOk;
  }
  // An invalid document is still a successful call: valid stays 0, and the message waits in
  // last_error.
  last_error = std::move(*error);
  return kComOk;
}

LComStatus LAutomationXMLValidator::GetLastErrorMessage(std::u16string& message) {
  message = last_error;
  return kComOk;
}

LAutomationXSLT2::LAutomationXSLT2(std::shared_ptr<LAutomationServerConnection> connection)
    : connection(std::move(connection)) {}

LComStatus LAutomationXSLT2::SetInputXMLFileName(std::u16string_view path) {
  // The kind tag tells the server whether `input` is a path or the document's text.
  input_kind = u"file";
  input = CompletePath(path);
  return kComOk;
}

LComStatus LAutomationXSLT2::SetInputXMLFromText(std::u16string_view text) {
  input_kind = u"text";
  input = text;
  return kComOk;
}

LComStatus LAutomationXSLT2::SetXSLFileName(std::u16string_view path) {
  // The file name and the text are two properties of the processor: clearing the name after
  // setting a text (as the Schematron engine does) leaves the text in force.
  if (path.empty() && xsl_kind == u"text") {
    return kComOk;
  }
  xsl_kind = path.empty() ? u"none" : u"file";
  xsl = CompletePath(path);
  return kComOk;
}

LComStatus LAutomationXSLT2::SetXSLFromText(std::u16string_view text,
                                            std::u16string_view base_path) {
  xsl_kind = u"text";
  xsl = text;
  // An empty base path stays empty rather than being completed against the current directory.
  xsl_base = base_path.empty() ? std::u16string() : CompletePath(base_path);
  return kComOk;
}

LComStatus LAutomationXSLT2::Execute(std::u16string_view output_path) {
  std::vector<std::u16string> reply;
  return Transform(u"file", CompletePath(output_path), reply);
}

LComStatus LAutomationXSLT2::ExecuteAndGetResultAsString(std::u16string& result) {
  std::vector<std::u16string> reply;
  const LComStatus status = Transform(u"string", {}, reply);
  // On failure, or on an OK reply with no fields, the result is empty; otherwise it is the first
  // field after "OK".
  result = ComFailed(status) || reply.empty() ? std::u16string() : reply.front();
  return status;
}

LComStatus LAutomationXSLT2::GetLastErrorMessage(std::u16string& message) {
  message = last_error;
  return kComOk;
}

LComStatus LAutomationXSLT2::Transform(std::u16string_view output_kind, std::u16string_view output,
                                       std::vector<std::u16string>& reply) {
  // Every field goes in every request, in this fixed order, so the server needs no memory of
  // earlier setter calls.
  if (!connection->Call({u"TRANSFORM", input_kind, input, xsl_kind, xsl, xsl_base,
                         std::u16string(output_kind), std::u16string(output)},
                        reply)) {
    last_error = reply.front();
    return kComFail;
  }
  return kComOk;
}

LComRef<LComObject> CreateAutomationApplication(const std::vector<std::u16string>& server_command) {
  std::u16string error;
  // Acquire returns the running connection when one with the same command is still held, so
  // objects made in turn share one server process.
  auto connection = LAutomationServerConnection::Acquire(server_command, error);
  if (!connection) {
    // The program's own server is a companion that should always start; a server that the
    // registry names instead is the user's choice, and its failure shows in the results alone.
    if (server_command.empty()) {
      NoteCompanionProblem(error);
    }
    return nullptr;
  }
  return MakeComObject<LAutomationApplication>(std::move(connection));
}

} // namespace zantor
