#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zantor {

class LServerProcess;

// The running automation server of the AltovaXML class and the one conversation with it. Every
// object of the class holds the connection, so the server lives from the first creation of an
// application object until the last object is released; the next creation starts it anew.
//
// The protocol (documented with the server, components/automation-server): one request line, one
// reply line, fields separated by TAB with \\ \t \n \r escapes, UTF-8.
//
// The built-in server is `java ... -jar zantor-automation-server.jar`, the jar among the program's
// companion files (beside it, or in its installed library folder) or the one that
// $ZANTOR_AUTOMATION_JAR names. A reply that takes longer than
// $ZANTOR_AUTOMATION_TIMEOUT seconds (default 300) counts as a dead server: it is ended, and this
// and every later call fails with a message, so a hung server never hangs the program.
class LAutomationServerConnection {
public:
  // The connection to the server that `command` starts (empty: the built-in one): the running
  // one when there is one, else a new server after its start-up check. Null with the reason in
  // `error` when the server cannot be started.
  static std::shared_ptr<LAutomationServerConnection>
  Acquire(const std::vector<std::u16string>& command, std::u16string& error);

  ~LAutomationServerConnection();
  LAutomationServerConnection(const LAutomationServerConnection&) = delete;
  LAutomationServerConnection& operator=(const LAutomationServerConnection&) = delete;

  // Sends one request. True with the fields after "OK" in `reply`; false with one field, the
  // server's message after "ERR", or why the server could not answer.
  bool Call(const std::vector<std::u16string>& request, std::vector<std::u16string>& reply);

  static std::vector<std::u16string> BuiltInCommand();

private:
  explicit LAutomationServerConnection(std::unique_ptr<LServerProcess> process);
  void Fail(std::u16string message);

  std::unique_ptr<LServerProcess> process_;
  std::u16string failure_;
};

// One protocol line (with its "\n") from its fields, and the fields of a line (without "\n").
std::string EncodeServerMessage(const std::vector<std::u16string>& fields);
std::vector<std::u16string> DecodeServerMessage(std::string_view line);

} // namespace zantor
