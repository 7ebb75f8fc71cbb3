#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zantor {

class LChildProcess;

// The automation server of the AltovaXML class and the one conversation with it. Every object of
// the class holds the connection, so it lives from the first creation of an application object
// until the last object is released; the next creation makes a new one. The server itself is
// started by the first request, so a run whose requests the objects answer themselves (a
// document checked against its DTD) starts no server at all.
//
// The protocol (documented with the server, components/automation-server): one request line, one
// reply line, fields separated by TAB with \\ \t \n \r escapes, UTF-8.
//
// The built-in server is `java ... -jar zantor-automation-server.jar`, the jar among the program's
// companion files (beside it, or in its installed library folder) or the one that
// $ZANTOR_AUTOMATION_JAR names. A reply that takes longer than $ZANTOR_AUTOMATION_TIMEOUT seconds
// (default 300) counts as a dead server: it is ended and the call fails with a message, so a hung
// server never hangs the program. A server that failed a call (no answer in time, ended, an
// unreadable reply) is replaced by a new one at the next call.
class LAutomationServerConnection {
public:
  // The connection to the server that `command` starts (empty: the built-in one): the one that
  // objects of the class hold when there is one, else a new one. Null with the reason in
  // `error` when the server's program is not there. A program that is there but does not start
  // (or does not greet) fails the first call and every later one with the reason.
  static std::shared_ptr<LAutomationServerConnection>
  Acquire(const std::vector<std::u16string>& command, std::u16string& error);

  ~LAutomationServerConnection();
  LAutomationServerConnection(const LAutomationServerConnection&) = delete;
  LAutomationServerConnection& operator=(const LAutomationServerConnection&) = delete;

  // Sends one request, starting the server first when it is not running. True with the fields
  // after "OK" in `reply`; false with one field, the server's message after "ERR", or why the
  // server could not answer.
  bool Call(const std::vector<std::u16string>& request, std::vector<std::u16string>& reply);

  static std::vector<std::u16string> BuiltInCommand();

private:
  LAutomationServerConnection(std::vector<std::u16string> command, bool built_in);
  // Starts the server and checks its greeting; false with the reason in start_failure.
  bool Start();
  // One request and its reply line; false with why there is none.
  bool Exchange(const std::vector<std::u16string>& request, int timeout_ms, std::string& line,
                std::u16string& failure);
  enum class LReply { kLine, kTimedOut, kEnded };
  // The server's next line of output, without its "\n".
  LReply ReadLine(std::string& line, int timeout_ms);

  std::vector<std::u16string> command;
  bool built_in;
  std::unique_ptr<LChildProcess> process;
  // What the server wrote after its last whole line.
  std::string pending;
  std::u16string start_failure;
};

// One protocol line (with its "\n") from its fields, and the fields of a line (without "\n").
std::string EncodeServerMessage(const std::vector<std::u16string>& fields);
std::vector<std::u16string> DecodeServerMessage(std::string_view line);

} // namespace zantor
