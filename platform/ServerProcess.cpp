/*
 * Runs a server program as a child process connected by two pipes, and holds the parent's side of
 * the conversation. Start makes both pipes close-on-exec, maps their child ends onto standard
 * input and output, and spawns the program. It then hands the object the parent's write end and
 * read end. Write and ReadLine talk over those ends; ReadLine keeps any bytes after the last line
 * end in pending_ for its next call. The destructor and Kill both reap the child before
 * EndWhatItStarted runs, and that call clears process_id_ so the child is never reaped twice.
 */
#include "platform/ServerProcess.h"

#include "platform/ArgumentVector.h"
#include "platform/ProcessTree.h"
#include "platform/Text.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace zantor {

namespace {

// How long the destructor waits for the child to end on its own before killing it, checking every
// 5 ms.
constexpr auto kGraceOnClose = std::chrono::seconds(2);

struct LPipe {
  LFileDescriptor read;
  LFileDescriptor write;
  bool Open() {
    int ends[2];
    // Close-on-exec: no other child of the program may hold an end, or the server would never
    // see the end of its input.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
      return false;
    }
    read.Reset(ends[0]);
    write.Reset(ends[1]);
    return true;
  }
};

// A write to a pipe whose reader has gone raises SIGPIPE, which would end the whole program.
// The signal is held back for the write and any one it raised is consumed, so the write just
// fails with EPIPE.
bool WriteWithoutSigpipe(int descriptor, std::string_view bytes) {
  sigset_t pipe_signal;
  sigset_t previous;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  bool written = true;
  while (!bytes.empty()) {
    const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      if (errno == EPIPE) {
        const timespec no_wait{};
        // The zero timeout makes sigtimedwait take the pending signal without waiting. It must be
        // taken before the old mask returns below, or it would be delivered then.
        sigtimedwait(&pipe_signal, nullptr, &no_wait);
      }
      written = false;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return written;
}

} // namespace

std::unique_ptr<LServerProcess> LServerProcess::Start(const std::vector<std::u16string>& arguments,
                                                      std::u16string& error) {
  if (arguments.empty() || arguments.front().empty()) {
    error = u"No server program was named.";
    return nullptr;
  }
  const LArgumentVector argv(arguments);

  LPipe to_child;
  LPipe from_child;
  if (!to_child.Open() || !from_child.Open()) {
    error = u"Unable to create the pipes of the server: " + FromUtf8(std::strerror(errno));
    return nullptr;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 clears close-on-exec on the copy, so the child keeps only descriptors 0 and 1 of these
  // pipes; the four original ends close at exec.
  posix_spawn_file_actions_adddup2(&actions, to_child.read.Get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_child.write.Get(), STDOUT_FILENO);
  // The child gets the default dispositions and no blocked signals, whatever the program has set
  // for itself.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigset_t no_signals;
  sigemptyset(&no_signals);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &no_signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t process_id = 0;
  // posix_spawnp reports failure through its return value, not errno, which is why the message
  // below uses strerror(status).
  int status = 0;
  {
    const LDeferStop started_whole;
    status = posix_spawnp(&process_id, argv.Program(), &actions, &attributes, argv.Data(), environ);
    if (status == 0) {
      KeepChildRunning(process_id);
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (status != 0) {
    error = u"Unable to execute: " + arguments.front() + u": " + FromUtf8(std::strerror(status));
    return nullptr;
  }
  // Only the parent's ends move into the object: the write end of the child's input and the read
  // end of its output.
  return std::unique_ptr<LServerProcess>(
      new LServerProcess(process_id, std::move(to_child.write), std::move(from_child.read)));
}

LServerProcess::LServerProcess(int process_id, LFileDescriptor input, LFileDescriptor output)
    : process_id_(process_id), input_(std::move(input)), output_(std::move(output)) {}

LServerProcess::~LServerProcess() {
  // Closing the output as well means a child that is still writing cannot block on a full pipe
  // while it is waited for.
  input_.Reset();
  output_.Reset();
  const auto deadline = std::chrono::steady_clock::now() + kGraceOnClose;
  while (process_id_ > 0) {
    const pid_t ended = ::waitpid(process_id_, nullptr, WNOHANG);
    if (ended == process_id_ || (ended < 0 && errno != EINTR)) {
      EndWhatItStarted();
      return;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      Kill();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool LServerProcess::Write(std::string_view bytes) {
  return input_.IsOpen() && WriteWithoutSigpipe(input_.Get(), bytes);
}

LServerReply LServerProcess::ReadLine(std::string& line, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The deadline is fixed once, so a line that arrives in several pieces still gets only
  // timeout_ms in all. With 0, only a line that is already buffered is returned.
  for (;;) {
    const auto end_of_line = pending_.find('\n');
    if (end_of_line != std::string::npos) {
      line.assign(pending_, 0, end_of_line);
      pending_.erase(0, end_of_line + 1);
      return LServerReply::kLine;
    }
    // Buffered lines are handed out before a closed output is reported, so lines the child wrote
    // before it ended are still read.
    if (!output_.IsOpen()) {
      return LServerReply::kEnded;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return LServerReply::kTimedOut;
    }
    pollfd waiting{output_.Get(), POLLIN, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready == 0) {
      return LServerReply::kTimedOut;
    }
    char buffer[65536];
    // A poll failure other than EINTR is turned into a failed read, and so ends the output just as
    // end of file does (read returning 0).
    const ssize_t count = ready < 0 ? -1 : ::read(output_.Get(), buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      output_.Reset();
      return LServerReply::kEnded;
    }
    pending_.append(buffer, static_cast<std::size_t>(count));
  }
}

void LServerProcess::Kill() {
  if (process_id_ > 0) {
    ::kill(process_id_, SIGKILL);
    // SIGKILL cannot be caught, so this blocking wait ends; it is repeated only when a signal
    // interrupts it.
    while (::waitpid(process_id_, nullptr, 0) < 0 && errno == EINTR) {
    }
    EndWhatItStarted();
  }
  input_.Reset();
  output_.Reset();
}

void LServerProcess::EndWhatItStarted() {
  // Once the server has ended, the programs it left are this program's orphans like any other.
  StopKeepingChild(process_id_);
  // StopKeepingChild needs the id, so it is called before the id is cleared. The -1 keeps later
  // calls of the destructor and Kill from waiting again.
  process_id_ = -1;
  EndLeftoverDescendants();
}

} // namespace zantor
