#include "platform/ProcessRunner.h"

#include "platform/ArgumentVector.h"
#include "platform/CommandLine.h"
#include "platform/Console.h"
#include "platform/FileDescriptor.h"
#include "platform/ProcessTree.h"
#include "platform/Text.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace zantor {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kTimeoutText[] = "A timeout occured.";
// Where the kernel gives no descriptor for the child's end, its end is looked for this often.
constexpr int kChildCheckMs = 10;

// Both ends close on exec and lie above the three standard descriptors (which may be closed in
// this process), so placing the write end as the child's 1 and 2 never collides with them. The
// read end does not block: it is drained while the child runs.
bool OpenPipe(LFileDescriptor& read_end, LFileDescriptor& write_end) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    return false;
  }
  const LFileDescriptor low_read(ends[0]);
  const LFileDescriptor low_write(ends[1]);
  read_end.Reset(::fcntl(ends[0], F_DUPFD_CLOEXEC, 3));
  write_end.Reset(::fcntl(ends[1], F_DUPFD_CLOEXEC, 3));
  return read_end.Get() >= 0 && write_end.Get() >= 0 &&
         ::fcntl(read_end.Get(), F_SETFL, O_NONBLOCK) == 0;
}

class LSpawnSetup {
public:
  LSpawnSetup() {
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
  }
  ~LSpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
  }
  LSpawnSetup(const LSpawnSetup&) = delete;
  LSpawnSetup& operator=(const LSpawnSetup&) = delete;

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
};

// The child's process id, or -1 when it could not be started. The child gets a process group of
// its own (so a time-out can end everything it started), no blocked signals, and the default
// action for SIGPIPE whatever this process does with it.
pid_t Spawn(const std::vector<std::u16string>& arguments, int output_fd) {
  const LArgumentVector argv(arguments);

  LSpawnSetup setup;
  sigset_t no_signals;
  sigset_t default_signals;
  sigemptyset(&no_signals);
  sigemptyset(&default_signals);
  sigaddset(&default_signals, SIGPIPE);
  const bool prepared =
      ::posix_spawn_file_actions_adddup2(&setup.actions, output_fd, STDOUT_FILENO) == 0 &&
      ::posix_spawn_file_actions_adddup2(&setup.actions, output_fd, STDERR_FILENO) == 0 &&
      ::posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) ==
          0 &&
      ::posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                        POSIX_SPAWN_SETSIGDEF) == 0 &&
      ::posix_spawnattr_setpgroup(&setup.attributes, 0) == 0 &&
      ::posix_spawnattr_setsigmask(&setup.attributes, &no_signals) == 0 &&
      ::posix_spawnattr_setsigdefault(&setup.attributes, &default_signals) == 0;
  pid_t pid = -1;
  if (!prepared || ::posix_spawnp(&pid, argv.Program(), &setup.actions, &setup.attributes,
                                  argv.Data(), environ) != 0) {
    return -1;
  }
  return pid;
}

// Appends what waits in the pipe to the result's output, up to `limit` bytes in all; what lies
// beyond is read and dropped, so the child never stalls. False once no writer holds the pipe any
// more.
bool ReadAvailable(int fd, std::size_t limit, LProcessResult& result) {
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count > 0) {
      const std::size_t room = limit - std::min(limit, result.output.size());
      const auto kept = std::min(room, static_cast<std::size_t>(count));
      result.output.append(buffer, kept);
      result.output_cut = result.output_cut || kept < static_cast<std::size_t>(count);
    } else if (count == 0) {
      return false;
    } else if (errno != EINTR) {
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
  }
}

// The child's end as a pollable descriptor; -1 on kernels without one.
int OpenChildEndDescriptor(pid_t pid) {
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

// Programs that the child started end with it, in its process group or outside it (in a session
// of their own, or adopted by this program when their parent ended). Where the program cannot
// adopt orphans, the group is ended last, for those whose parent ended meanwhile.
void EndChildAndWhatItStarted(pid_t pid) {
  EndLeftoverDescendants();
  ::kill(-pid, SIGKILL);
}

} // namespace

std::u16string LProcessResult::OutputText() const {
  return FromUtf8(std::string_view(output).substr(0, output.find('\0')));
}

LProcessResult RunProcess(std::u16string_view command_line, std::int32_t timeout_ms,
                          std::size_t output_limit) {
  LProcessResult result;
  LFileDescriptor read_end;
  LFileDescriptor write_end;
  const std::vector<std::u16string> arguments = SplitCommandLine(command_line);
  pid_t pid = -1;
  if (!arguments.empty() && OpenPipe(read_end, write_end)) {
    const LDeferStop started_whole;
    pid = Spawn(arguments, write_end.Get());
  }
  if (pid < 0) {
    ShowMessage(u"Unable to execute: " + std::u16string(command_line));
    return result;
  }
  write_end.Reset();

  const LFileDescriptor child_end(OpenChildEndDescriptor(pid));
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  bool pipe_open = true;
  int status = 0;
  for (;;) {
    int wait_ms = -1;
    if (timeout_ms > 0) {
      const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      wait_ms = static_cast<int>(std::max<std::chrono::milliseconds::rep>(remaining.count(), 0));
    }
    if (child_end.Get() < 0 && (wait_ms < 0 || wait_ms > kChildCheckMs)) {
      wait_ms = kChildCheckMs;
    }
    pollfd watched[2] = {{pipe_open ? read_end.Get() : -1, POLLIN, 0},
                         {child_end.Get(), POLLIN, 0}};
    ::poll(watched, 2, wait_ms);
    if (pipe_open) {
      pipe_open = ReadAvailable(read_end.Get(), output_limit, result);
    }
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) {
      break;
    }
    if (ended < 0 && errno != EINTR) {
      // Reaped elsewhere (SIGCHLD ignored): the child is gone, how it ended is unknown.
      status = -1;
      break;
    }
    if (timeout_ms > 0 && Clock::now() >= deadline) {
      EndChildAndWhatItStarted(pid);
      result.output = kTimeoutText;
      result.output_cut = false;
      return result;
    }
  }
  // What they wrote until then is in the pipe.
  EndChildAndWhatItStarted(pid);
  if (pipe_open) {
    ReadAvailable(read_end.Get(), output_limit, result);
  }
  result.finished = true;
  result.exit_status = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

} // namespace zantor
