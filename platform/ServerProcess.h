#pragma once

#include "platform/FileDescriptor.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A long-lived child process that serves requests over two pipes: the parent writes to its
// standard input and reads lines from its standard output; its standard error is the parent's.
// The program is started without a shell (searched on the PATH when the name has no "/"). While
// it runs it is kept when the leftovers of other children are ended (see KeepChildRunning).
namespace zantor {

enum class LServerReply { kLine, kTimedOut, kEnded };

class LServerProcess {
public:
  // The running child, or null with the reason in `error` when it cannot be started.
  static std::unique_ptr<LServerProcess> Start(const std::vector<std::u16string>& arguments,
                                               std::u16string& error);
  // Closes the child's input (a server ends at the end of its input), gives it a moment to end,
  // then ends it by force; the child is always reaped, and the programs it started are ended.
  ~LServerProcess();
  LServerProcess(const LServerProcess&) = delete;
  LServerProcess& operator=(const LServerProcess&) = delete;

  // Writes all bytes to the child's input; false when the child no longer reads it.
  bool Write(std::string_view bytes);
  // The next line of the child's output, without its "\n". A child that ended, or closed its
  // output, gives kEnded; one that says nothing for `timeout_ms` gives kTimedOut.
  LServerReply ReadLine(std::string& line, int timeout_ms);
  // Ends the child by force (a child that no longer answers cannot be trusted with more), with
  // every program it started.
  void Kill();

private:
  LServerProcess(int process_id, LFileDescriptor input, LFileDescriptor output);
  // After the child was reaped: it is no longer kept running, and what it left behind is ended.
  void EndWhatItStarted();

  int process_id_;
  LFileDescriptor input_;
  LFileDescriptor output_;
  std::string pending_;
};

} // namespace zantor
