/*
 * Client side of the line protocol with the automation server child process. It escapes and splits
 * tab-separated fields, builds the built-in java command, and keeps a process-wide record of the
 * current connection keyed by its command. Acquire shares a connection through a weak reference;
 * Call starts the process lazily with a HELLO greeting, then Exchange writes one line while
 * ReadLine gathers output in `pending` until a newline arrives. A failed exchange drops the
 * process so the next Call starts afresh, but a failed start is remembered and returned by every
 * later call.
 */
#include "components/AutomationServerConnection.h"

#include "core/XMLCatalog.h"
#include "platform/ChildProcess.h"
#include "platform/CompanionFiles.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <chrono>
#include <cstdlib>
#include <limits>
#include <utility>

namespace zantor {

namespace {

// Applies only to the HELLO greeting; ordinary requests use ReplyTimeoutMs.
constexpr int kStartUpTimeoutMs = 60'000;
// A server that was asked to quit gets this long to end by itself.
constexpr std::chrono::seconds kGraceOnQuit(2);
constexpr long kDefaultReplyTimeoutSeconds = 300;
constexpr std::u16string_view kJarName = u"zantor-automation-server.jar";

// A value of zero or less, or of a day or more, falls back to 300 s, which also keeps the product
// within int: "45" gives 45000 ms, "90000" gives 300000 ms.
int ReplyTimeoutMs() {
  const char* configured = std::getenv("ZANTOR_AUTOMATION_TIMEOUT");
  const long seconds = configured == nullptr ? 0 : ParseLong(FromUtf8(configured));
  return static_cast<int>(
      (seconds > 0 && seconds < 86'400 ? seconds : kDefaultReplyTimeoutSeconds) * 1000);
}

// The jar that $ZANTOR_AUTOMATION_JAR names, else the one among the program's companion files.
LCompanionLookup FindJar() {
  if (const char* configured = std::getenv("ZANTOR_AUTOMATION_JAR");
      configured != nullptr && *configured != '\0') {
    const std::u16string path = FromPathBytes(configured);
    // A configured path that does not exist gives an empty path, but stays in the places so the
    // error message can name it.
    return {PathExists(path) ? path : u"", {path}};
  }
  return FindCompanionFile(LCompanionKind::kLibrary, kJarName);
}

std::u16string JarPath() {
  const LCompanionLookup jar = FindJar();
  if (!jar.path.empty()) {
    return jar.path;
  }
  // Some path always ends up in the command, so Acquire's existence check can report the jar as
  // missing.
  return jar.places.empty() ? std::u16string(kJarName) : jar.places.front();
}

// Holds the command of the last connection made and a weak reference to it, so this record never
// keeps a connection alive by itself.
struct LSharedServer {
  std::vector<std::u16string> command;
  std::weak_ptr<LAutomationServerConnection> connection;
};

LSharedServer& Shared() {
  static LSharedServer shared;
  return shared;
}

} // namespace

// Backslash is doubled first so decoding is unambiguous: fields "ERR" and "a<TAB>b" become the
// line "ERR\ta\\tb" followed by a newline.
std::string EncodeServerMessage(const std::vector<std::u16string>& fields) {
  std::u16string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) {
      line += u'\t';
    }
    for (const char16_t c : fields[i]) {
      switch (c) {
      case u'\\':
        line += u"\\\\";
        break;
      case u'\t':
        line += u"\\t";
        break;
      case u'\n':
        line += u"\\n";
        break;
      case u'\r':
        line += u"\\r";
        break;
      default:
        line += c;
      }
    }
  }
  return ToUtf8(line) + '\n';
}

std::vector<std::u16string> DecodeServerMessage(std::string_view line) {
  const std::u16string text = FromUtf8(line);
  // Starting with one field means even an empty line decodes to one empty field, so callers may
  // always read front().
  std::vector<std::u16string> fields(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\t') {
      fields.emplace_back();
    } else if (c == u'\\' && i + 1 < text.size()) {
      // An unknown escape yields the character itself, so "\\" gives one backslash; a backslash at
      // the very end is kept as written.
      const char16_t escaped = text[++i];
      fields.back() += escaped == u't'   ? u'\t'
                       : escaped == u'n' ? u'\n'
                       : escaped == u'r' ? u'\r'
                                         : escaped;
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

std::vector<std::u16string> LAutomationServerConnection::BuiltInCommand() {
  // A small heap and the fast start-up options: the server lives for one program run and
  // mostly waits for requests.
  std::vector<std::u16string> command = {u"java",
                                         u"-Xshare:auto",
                                         u"-XX:TieredStopAtLevel=1",
                                         u"-XX:+UseSerialGC",
                                         u"-Xss8m",
                                         u"-Xms16m",
                                         u"-Xmx512m",
                                         u"-XX:-UsePerfData",
                                         u"-Djava.awt.headless=true"};
  // The server consults the program's XML catalogs, given as URIs: they hold no spaces.
  std::u16string catalogs;
  for (const auto& uri : SharedXMLCatalog().GetFileUris()) {
    catalogs += (catalogs.empty() ? u"" : u" ") + uri;
  }
  if (!catalogs.empty()) {
    command.push_back(u"-Dzantor.xml.catalog.files=" + catalogs);
  }
  // The jar path comes last, which is what Acquire's check of wanted.back() relies on.
  command.insert(command.end(), {u"-jar", JarPath()});
  return command;
}

std::shared_ptr<LAutomationServerConnection>
LAutomationServerConnection::Acquire(const std::vector<std::u16string>& command,
                                     std::u16string& error) {
  LSharedServer& shared = Shared();
  auto wanted = command.empty() ? BuiltInCommand() : command;
  // A dead connection or a different command makes a new connection; the old one, if still held
  // elsewhere, keeps its own process.
  if (auto running = shared.connection.lock(); running && shared.command == wanted) {
    return running;
  }
  // What can be known without starting the server: that its program is there.
  if (command.empty() && !PathExists(wanted.back())) {
    error = u"The automation server is not installed: looked for " + ListPlaces(FindJar().places);
    return nullptr;
  }
  if (!IsRunnableProgram(wanted.front())) {
    error = u"The automation server's program cannot be run: " + wanted.front();
    return nullptr;
  }
  std::shared_ptr<LAutomationServerConnection> connection(
      new LAutomationServerConnection(wanted, command.empty()));
  shared.command = std::move(wanted);
  shared.connection = connection;
  return connection;
}

LAutomationServerConnection::LAutomationServerConnection(std::vector<std::u16string> command,
                                                         bool built_in)
    : command(std::move(command)), built_in(built_in) {}

LAutomationServerConnection::~LAutomationServerConnection() {
  if (process) {
    // The server is asked to quit before being given kGraceOnQuit to end by itself.
    process->Write(EncodeServerMessage({u"QUIT"}));
    process->EndGently(kGraceOnQuit);
  }
}

bool LAutomationServerConnection::Start() {
  // A start failure is permanent for this connection: later calls return the same reason without
  // trying again.
  if (!start_failure.empty()) {
    return false;
  }
  // Output left over from an earlier process must not be read as this one's greeting.
  pending.clear();
  process = LChildProcess::Start(command, LChildProcess::LKind::kServer, start_failure);
  if (process) {
    std::string greeting;
    std::u16string failure;
    if (!Exchange({u"HELLO"}, kStartUpTimeoutMs, greeting, failure)) {
      start_failure = u"The automation server did not start: " + failure;
    } else if (DecodeServerMessage(greeting).front() != u"OK") {
      start_failure = u"The automation server did not start: " + FromUtf8(greeting);
    } else {
      return true;
    }
    process.reset();
  }
  // The program's own server is a companion that should always start; a server that the
  // registry names instead is the user's choice, and its failure shows in the results alone.
  if (built_in) {
    NoteCompanionProblem(start_failure);
  }
  return false;
}

bool LAutomationServerConnection::Exchange(const std::vector<std::u16string>& request,
                                           int timeout_ms, std::string& line,
                                           std::u16string& failure) {
  if (!process->Write(EncodeServerMessage(request))) {
    failure = u"The automation server has ended unexpectedly.";
  } else {
    switch (ReadLine(line, timeout_ms)) {
    case LReply::kLine:
      return true;
    case LReply::kTimedOut:
      failure = u"The automation server did not answer in time and was stopped.";
      break;
    case LReply::kEnded:
      failure = u"The automation server has ended unexpectedly.";
      break;
    }
  }
  return false;
}

LAutomationServerConnection::LReply LAutomationServerConnection::ReadLine(std::string& line,
                                                                          int timeout_ms) {
  // The deadline is fixed once, and each wait covers only the time left, so repeated partial reads
  // cannot stretch the timeout.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    bool cut = false;
    const bool open = process->ReadOutput(pending, std::numeric_limits<std::size_t>::max(), cut);
    const auto end_of_line = pending.find('\n');
    // A newline is looked for before checking whether the process ended, so a last line written
    // just before exit is still returned.
    if (end_of_line != std::string::npos) {
      line.assign(pending, 0, end_of_line);
      pending.erase(0, end_of_line + 1);
      return LReply::kLine;
    }
    if (!open || process->HasEnded()) {
      return LReply::kEnded;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return LReply::kTimedOut;
    }
    process->Wait(left);
  }
}

bool LAutomationServerConnection::Call(const std::vector<std::u16string>& request,
                                       std::vector<std::u16string>& reply) {
  reply.clear();
  // Only a missing process triggers a start; after a failed start, start_failure is the whole
  // reply.
  if (!process && !Start()) {
    reply.assign(1, start_failure);
    return false;
  }
  std::string line;
  std::u16string failure;
  if (Exchange(request, ReplyTimeoutMs(), line, failure)) {
    reply = DecodeServerMessage(line);
    const std::u16string status = std::move(reply.front());
    reply.erase(reply.begin());
    if (status == u"OK") {
      return true;
    }
    if (status == u"ERR" && !reply.empty()) {
      // Extra fields after an ERR message are dropped; an ERR with no message falls through and
      // counts as unreadable.
      reply.resize(1);
      return false;
    }
    // A server that says something else is out of step with its client for good.
    failure = u"The automation server gave a reply that cannot be read: " + FromUtf8(line);
  }
  // The server that failed this request is ended with what it started; the next request starts
  // a new one, so one file that hangs or crashes the server costs no other file its check.
  process.reset();
  reply.assign(1, failure);
  return false;
}

} // namespace zantor
