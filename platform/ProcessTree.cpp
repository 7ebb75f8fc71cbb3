#include "platform/ProcessTree.h"

#include "platform/FileDescriptor.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <pthread.h>
#include <set>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zantor {

namespace {

// A process that does not die within this time (stuck in the kernel) is left to the system.
constexpr auto kEndingTime = std::chrono::seconds(5);
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::recursive_mutex& StopMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

// Touched by the main thread only: the stop spares nothing and so never reads it.
std::set<pid_t>& KeptChildren() {
  static std::set<pid_t> kept;
  return kept;
}

// The children that this program already had when its run began: not started by the run (a
// program that called exec after starting them, or, when the run is a call inside a test or a
// fuzzer, the host's own helpers such as a sanitizer's symbolizer). Nothing ends them.
std::mutex& ForeignChildrenMutex() {
  static std::mutex mutex;
  return mutex;
}
std::set<pid_t>& ForeignChildren() {
  static std::set<pid_t> foreign;
  return foreign;
}
bool IsForeignChild(pid_t id) {
  const std::lock_guard<std::mutex> lock(ForeignChildrenMutex());
  return ForeignChildren().contains(id);
}

struct LProcessEntry {
  pid_t id = 0;
  pid_t parent = 0;
  bool zombie = false;
};

// The parent and state of one process, from /proc/<id>/stat. The command name in parentheses
// may hold any character, so the fields are read after its last ')'.
bool ReadProcessEntry(pid_t id, LProcessEntry& entry) {
  char path[48];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(id));
  const LFileDescriptor file(::open(path, O_RDONLY | O_CLOEXEC));
  char line[512];
  const ssize_t count = file.IsOpen() ? ::read(file.Get(), line, sizeof line - 1) : -1;
  if (count <= 0) {
    return false;
  }
  line[count] = '\0';
  const char* name_end = std::strrchr(line, ')');
  char state = 0;
  int parent = 0;
  if (name_end == nullptr || std::sscanf(name_end + 1, " %c %d", &state, &parent) != 2) {
    return false;
  }
  entry = {id, static_cast<pid_t>(parent), state == 'Z' || state == 'X'};
  return true;
}

std::vector<LProcessEntry> ListProcesses() {
  std::vector<LProcessEntry> processes;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) {
    return processes;
  }
  while (const dirent* item = ::readdir(proc)) {
    char* end = nullptr;
    const long id = std::strtol(item->d_name, &end, 10);
    LProcessEntry entry;
    if (id > 0 && *end == '\0' && ReadProcessEntry(static_cast<pid_t>(id), entry)) {
      processes.push_back(entry);
    }
  }
  ::closedir(proc);
  return processes;
}

// Every process below `root` (when it is this program, the families of the foreign children, and
// of the kept ones when asked, spared), parents before their children.
std::vector<LProcessEntry> Descendants(pid_t root, bool spare_kept) {
  const pid_t self = ::getpid();
  std::multimap<pid_t, LProcessEntry> children_of;
  for (const LProcessEntry& entry : ListProcesses()) {
    children_of.emplace(entry.parent, entry);
  }
  std::vector<LProcessEntry> found;
  std::vector<pid_t> parents{root};
  while (!parents.empty()) {
    const pid_t parent = parents.back();
    parents.pop_back();
    const auto [begin, end] = children_of.equal_range(parent);
    for (auto child = begin; child != end; ++child) {
      if (parent == self && ((spare_kept && KeptChildren().contains(child->second.id)) ||
                             IsForeignChild(child->second.id))) {
        continue;
      }
      found.push_back(child->second);
      parents.push_back(child->second.id);
    }
  }
  return found;
}

// The children of the process, from the lists of children that the system keeps per thread:
// much cheaper than reading every process of the system. False where the system keeps no such
// lists.
bool ReadChildren(pid_t parent, std::vector<pid_t>& children) {
  const std::string folder = "/proc/" + std::to_string(parent) + "/task/";
  DIR* tasks = ::opendir(folder.c_str());
  if (tasks == nullptr) {
    return false;
  }
  bool listed = false;
  while (const dirent* task = ::readdir(tasks)) {
    if (task->d_name[0] == '.') {
      continue;
    }
    const std::string path = folder + task->d_name + "/children";
    const LFileDescriptor list(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    std::string text;
    char buffer[4096];
    ssize_t count = 0;
    while (list.IsOpen() && (count = ::read(list.Get(), buffer, sizeof buffer)) > 0) {
      text.append(buffer, static_cast<std::size_t>(count));
    }
    listed = listed || (list.IsOpen() && count == 0);
    for (const char* cursor = text.c_str(); *cursor != '\0';) {
      char* end = nullptr;
      const long id = std::strtol(cursor, &end, 10);
      if (end == cursor) {
        break;
      }
      children.push_back(static_cast<pid_t>(id));
      cursor = end;
    }
  }
  ::closedir(tasks);
  return listed;
}

// Whether the process has children (other than this program's foreign ones, and its kept ones
// when asked). True where the system keeps no lists of children.
bool MayHaveChildren(pid_t parent, bool spare_kept) {
  std::vector<pid_t> children;
  if (!ReadChildren(parent, children)) {
    return true;
  }
  const bool own = parent == ::getpid();
  return std::any_of(children.begin(), children.end(), [&](pid_t child) {
    return !own || !((spare_kept && KeptChildren().contains(child)) || IsForeignChild(child));
  });
}

void EndDescendants(bool spare_kept) {
  if (!MayHaveChildren(::getpid(), spare_kept)) {
    return;
  }
  const auto give_up = std::chrono::steady_clock::now() + kEndingTime;
  const pid_t self = ::getpid();
  // A process that is killed hands its children to this program (as their subreaper), where the
  // next round finds them; one that forks meanwhile is found the same way.
  for (;;) {
    const std::vector<LProcessEntry> found = Descendants(self, spare_kept);
    if (found.empty() || std::chrono::steady_clock::now() >= give_up) {
      return;
    }
    for (const LProcessEntry& entry : found) {
      if (!entry.zombie) {
        ::kill(entry.id, SIGKILL);
      }
    }
    for (const LProcessEntry& entry : found) {
      if (entry.parent == self) {
        ::waitpid(entry.id, nullptr, WNOHANG);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

[[noreturn]] void StopOnSignal(sigset_t signals) {
  int number = 0;
  while (::sigwait(&signals, &number) != 0) {
  }
  // Never released: the program ends holding it.
  StopMutex().lock();
  EndDescendants(false);
  std::signal(number, SIG_DFL);
  sigset_t received;
  sigemptyset(&received);
  sigaddset(&received, number);
  ::pthread_sigmask(SIG_UNBLOCK, &received, nullptr);
  ::raise(number);
  std::_Exit(128 + number);
}

} // namespace

bool AdoptOrphanedDescendants() {
  std::vector<pid_t> children;
  if (!ReadChildren(::getpid(), children)) {
    for (const LProcessEntry& entry : ListProcesses()) {
      if (entry.parent == ::getpid()) {
        children.push_back(entry.id);
      }
    }
  }
  std::set<pid_t> present(children.begin(), children.end());
  {
    const std::lock_guard<std::mutex> lock(ForeignChildrenMutex());
    ForeignChildren() = std::move(present);
  }
  return ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0;
}

void KeepChildRunning(int process_id) {
  KeptChildren().insert(process_id);
}

void StopKeepingChild(int process_id) {
  KeptChildren().erase(process_id);
}

void EndLeftoverDescendants() {
  EndDescendants(true);
}

void EndAllDescendants() {
  EndDescendants(false);
}

void KillProcessesBelow(int process_id) {
  if (!MayHaveChildren(process_id, false)) {
    return;
  }
  for (const LProcessEntry& entry : Descendants(process_id, false)) {
    if (!entry.zombie) {
      ::kill(entry.id, SIGKILL);
    }
  }
}

void EndDescendantsWhenStopped() {
  // A second call (the program's entry run again in one process) would start a second waiter.
  static bool waiting = false;
  if (std::exchange(waiting, true)) {
    return;
  }
  sigset_t signals;
  sigemptyset(&signals);
  for (const int number : kStopSignals) {
    // A signal that the program was started to ignore (nohup, a background job) stays ignored.
    struct sigaction current {};
    if (::sigaction(number, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
      sigaddset(&signals, number);
    }
  }
  // Every thread started later inherits the blocked signals, so only the waiting thread takes
  // them; children get an empty mask when they are started.
  ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  try {
    std::thread([signals] { StopOnSignal(signals); }).detach();
  } catch (const std::system_error&) {
    // No thread to spare (a process or address-space limit): the signals keep their usual
    // effect, and the programs that the run started are not ended with it.
    ::pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
  }
}

LDeferStop::LDeferStop() : lock(StopMutex()) {}

} // namespace zantor
