#pragma once

#include "platform/FileDescriptor.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zantor {

// One child process of the program: an outside validator run to its end, or the automation
// server that answers requests for a whole run. It is started without a shell (the program is
// searched on the PATH when its name has no "/"), with no blocked signals and the default action
// for SIGPIPE, in a process group of its own: ending it ends the group, so whatever it started
// there ends with it even where this program cannot adopt orphans. What it started outside its
// group (in a session of its own) is ended as well (see EndLeftoverDescendants).
//
// The child is always ended and reaped when its object goes, however the caller leaves.
class LChildProcess {
public:
  enum class LKind {
    // Reads /dev/null; its standard output and standard error share one pipe to this program.
    kRun,
    // Its standard input and output are pipes to this program, its standard error is this
    // program's. While it runs, ending the leftovers of other children spares it and everything
    // below it (see KeepChildRunning).
    kServer,
  };

  // The running child, or null with the reason when it cannot be started.
  static std::unique_ptr<LChildProcess> Start(const std::vector<std::u16string>& arguments,
                                              LKind kind, std::u16string& error);
  // Ends the child (see End).
  ~LChildProcess();
  LChildProcess(const LChildProcess&) = delete;
  LChildProcess& operator=(const LChildProcess&) = delete;

  // Writes all bytes to the child's input; false when the child no longer reads it (the write
  // then fails instead of raising SIGPIPE).
  bool Write(std::string_view bytes);
  // Waits until the child writes to its output, ends, or `timeout` has passed; a negative
  // timeout waits without limit.
  void Wait(std::chrono::milliseconds timeout);
  // Appends what waits in the child's output to `output`, which keeps at most `limit` bytes;
  // what lies beyond is read and dropped, and `cut` set, so the child never stalls. False once
  // the output has ended: no program holds it open any more.
  bool ReadOutput(std::string& collected, std::size_t limit, bool& cut);
  // Whether the child has ended. It is not reaped yet: its process id, and so its process group,
  // stay its own until End.
  bool HasEnded();
  // The exit code of a child that ended by exiting; -1 for one that was killed, has not ended,
  // or ended unseen.
  int ExitCode() const { return exit_code; }
  // Closes the child's input (a server ends at the end of its input) and gives it `grace` to
  // end before it is ended by force.
  void EndGently(std::chrono::milliseconds grace);
  // Ends the child by force with its process group, reaps it, and ends every program it
  // started elsewhere. What they wrote until then can still be read; a second call does
  // nothing.
  void End();

private:
  LChildProcess(int process_id, LKind kind, LFileDescriptor input, LFileDescriptor output);

  int process_id;
  LKind kind;
  LFileDescriptor input;
  LFileDescriptor output;
  // The child's end as a pollable descriptor; not open on kernels without one.
  LFileDescriptor end;
  bool ended = false;
  // Reaped by someone else (SIGCHLD ignored): its process id may already name another process.
  bool gone = false;
  int exit_code = -1;
};

} // namespace zantor
