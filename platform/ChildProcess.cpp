#include "platform/ChildProcess.h"

#include "platform/ArgumentVector.h"
#include "platform/ProcessTree.h"
#include "platform/Text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zantor {

namespace {

// Where the kernel gives no descriptor for the child's end, its end is looked for this often.
constexpr std::chrono::milliseconds kEndCheck(10);

std::u16string Reason(int error) {
  return FromUtf8(std::strerror(error));
}

// Both ends close on exec (no other child may hold one, or the reader would never see the end)
// and lie above the three standard descriptors, which may be closed in this process: placing an
// end as the child's 0, 1 or 2 then never collides with them. 0 or the system's error.
int OpenPipe(LFileDescriptor& read_end, LFileDescriptor& write_end) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    return errno;
  }
  const LFileDescriptor low_read(ends[0]);
  const LFileDescriptor low_write(ends[1]);
  read_end.Reset(::fcntl(ends[0], F_DUPFD_CLOEXEC, 3));
  write_end.Reset(::fcntl(ends[1], F_DUPFD_CLOEXEC, 3));
  return read_end.IsOpen() && write_end.IsOpen() ? 0 : errno;
}

class LSpawnSetup {
public:
  LSpawnSetup()
      : prepared_actions(::posix_spawn_file_actions_init(&actions) == 0),
        prepared_attributes(::posix_spawnattr_init(&attributes) == 0) {}
  ~LSpawnSetup() {
    if (prepared_actions) {
      ::posix_spawn_file_actions_destroy(&actions);
    }
    if (prepared_attributes) {
      ::posix_spawnattr_destroy(&attributes);
    }
  }
  LSpawnSetup(const LSpawnSetup&) = delete;
  LSpawnSetup& operator=(const LSpawnSetup&) = delete;

  bool Prepared() const { return prepared_actions && prepared_attributes; }

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;

private:
  bool prepared_actions;
  bool prepared_attributes;
};

// Starts the child with `input` as its standard input (/dev/null when not open) and `output` as
// its standard output, and its standard error too for a run. 0 or the system's error.
int Spawn(const std::vector<std::u16string>& arguments, LChildProcess::LKind kind,
          const LFileDescriptor& input, const LFileDescriptor& output, pid_t& process_id) {
  const LArgumentVector argv(arguments);
  LSpawnSetup setup;
  sigset_t no_signals;
  sigset_t default_signals;
  sigemptyset(&no_signals);
  sigemptyset(&default_signals);
  sigaddset(&default_signals, SIGPIPE);
  posix_spawn_file_actions_t* const actions = &setup.actions;
  const bool prepared =
      setup.Prepared() &&
      (input.IsOpen() ? ::posix_spawn_file_actions_adddup2(actions, input.Get(), STDIN_FILENO)
                      : ::posix_spawn_file_actions_addopen(actions, STDIN_FILENO, "/dev/null",
                                                           O_RDONLY, 0)) == 0 &&
      ::posix_spawn_file_actions_adddup2(actions, output.Get(), STDOUT_FILENO) == 0 &&
      (kind == LChildProcess::LKind::kServer ||
       ::posix_spawn_file_actions_adddup2(actions, output.Get(), STDERR_FILENO) == 0) &&
      ::posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                        POSIX_SPAWN_SETSIGDEF) == 0 &&
      ::posix_spawnattr_setpgroup(&setup.attributes, 0) == 0 &&
      ::posix_spawnattr_setsigmask(&setup.attributes, &no_signals) == 0 &&
      ::posix_spawnattr_setsigdefault(&setup.attributes, &default_signals) == 0;
  if (!prepared) {
    return errno != 0 ? errno : ENOMEM;
  }
  return ::posix_spawnp(&process_id, argv.Program(), actions, &setup.attributes, argv.Data(),
                        environ);
}

// A write to a pipe whose reader has gone raises SIGPIPE, which would end the whole program.
// The signal is held back for the write and any one it raised is consumed, so the write just
// fails with EPIPE.
bool WriteWithoutSigpipe(int descriptor, std::string_view bytes) {
  sigset_t pipe_signal;
  sigset_t previous;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  if (::pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous) != 0) {
    return false;
  }
  bool written = true;
  while (!bytes.empty()) {
    const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      if (errno == EPIPE) {
        const timespec no_wait{};
        ::sigtimedwait(&pipe_signal, nullptr, &no_wait);
      }
      written = false;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return written;
}

} // namespace

std::unique_ptr<LChildProcess> LChildProcess::Start(const std::vector<std::u16string>& arguments,
                                                    LKind kind, std::u16string& error) {
  if (arguments.empty() || arguments.front().empty()) {
    error = u"No program was named.";
    return nullptr;
  }
  LFileDescriptor child_input;
  LFileDescriptor input;
  LFileDescriptor output;
  LFileDescriptor child_output;
  int failure = OpenPipe(output, child_output);
  if (failure == 0 && kind == LKind::kServer) {
    failure = OpenPipe(child_input, input);
  }
  // This program's end of the output does not block: it is read while the child runs. The
  // child's ends block, as programs expect of their streams.
  if (failure == 0 && ::fcntl(output.Get(), F_SETFL, O_NONBLOCK) != 0) {
    failure = errno;
  }
  if (failure != 0) {
    error = u"Unable to create the pipes of the program: " + Reason(failure);
    return nullptr;
  }
  pid_t process_id = -1;
  {
    // A stop that came meanwhile would miss a child started after it ended the others.
    const LDeferStop started_whole;
    failure = Spawn(arguments, kind, child_input, child_output, process_id);
    if (failure == 0 && kind == LKind::kServer) {
      KeepChildRunning(process_id);
    }
  }
  if (failure != 0) {
    error = u"Unable to execute: " + arguments.front() + u": " + Reason(failure);
    return nullptr;
  }
  return std::unique_ptr<LChildProcess>(
      new LChildProcess(process_id, kind, std::move(input), std::move(output)));
}

LChildProcess::LChildProcess(int process_id, LKind kind, LFileDescriptor input,
                             LFileDescriptor output)
    : process_id(process_id), kind(kind), input(std::move(input)), output(std::move(output)),
      end(static_cast<int>(::syscall(SYS_pidfd_open, process_id, 0))) {}

LChildProcess::~LChildProcess() {
  End();
}

bool LChildProcess::Write(std::string_view bytes) {
  return input.IsOpen() && WriteWithoutSigpipe(input.Get(), bytes);
}

void LChildProcess::Wait(std::chrono::milliseconds timeout) {
  int wait_ms =
      timeout.count() < 0 ? -1 : static_cast<int>(std::min<long long>(timeout.count(), INT_MAX));
  const bool watch_end = end.IsOpen() && !ended;
  if (!watch_end && !ended && (wait_ms < 0 || wait_ms > kEndCheck.count())) {
    wait_ms = static_cast<int>(kEndCheck.count());
  }
  pollfd watched[2] = {{output.IsOpen() ? output.Get() : -1, POLLIN, 0},
                       {watch_end ? end.Get() : -1, POLLIN, 0}};
  // An interrupted wait ends early; the caller looks again.
  ::poll(watched, 2, wait_ms);
}

bool LChildProcess::ReadOutput(std::string& collected, std::size_t limit, bool& cut) {
  char buffer[65536];
  while (output.IsOpen()) {
    const ssize_t count = ::read(output.Get(), buffer, sizeof buffer);
    if (count > 0) {
      const std::size_t room = limit - std::min(limit, collected.size());
      const auto kept = std::min(room, static_cast<std::size_t>(count));
      collected.append(buffer, kept);
      cut = cut || kept < static_cast<std::size_t>(count);
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return true;
    } else {
      output.Reset();
    }
  }
  return false;
}

bool LChildProcess::HasEnded() {
  while (!ended && process_id > 0) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(process_id), &info, WEXITED | WNOHANG | WNOWAIT) == 0) {
      if (info.si_pid == 0) {
        return false;
      }
      ended = true;
      exit_code = info.si_code == CLD_EXITED ? info.si_status : -1;
    } else if (errno != EINTR) {
      // Reaped elsewhere (SIGCHLD ignored): the child is gone, how it ended is unknown.
      ended = gone = true;
    }
  }
  return true;
}

void LChildProcess::EndGently(std::chrono::milliseconds grace) {
  input.Reset();
  output.Reset();
  const auto deadline = std::chrono::steady_clock::now() + grace;
  while (!HasEnded()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      break;
    }
    Wait(left);
  }
  End();
}

void LChildProcess::End() {
  input.Reset();
  if (process_id <= 0) {
    return;
  }
  if (!gone) {
    // First what hangs below the child, before its end hands that to another parent; then its
    // process group (with what was handed away earlier) while the child's id is still its own:
    // until it is reaped, it names no other process. The child itself too, should it have left
    // its group.
    KillProcessesBelow(process_id);
    ::kill(-process_id, SIGKILL);
    ::kill(process_id, SIGKILL);
    while (::waitpid(process_id, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (kind == LKind::kServer) {
    StopKeepingChild(process_id);
  }
  process_id = -1;
  ended = true;
  end.Reset();
  // What it started elsewhere: in sessions of their own, or adopted by this program when their
  // parent ended.
  EndLeftoverDescendants();
}

} // namespace zantor
