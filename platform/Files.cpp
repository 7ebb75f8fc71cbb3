#include "platform/Files.h"

#include "platform/Directory.h"
#include "platform/FileDescriptor.h"
#include "platform/Paths.h"
#include "platform/ProcessTree.h"
#include "platform/Text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zantor {

namespace {

// A temporary file is named after its target: the target's name, this mark and six letters or
// digits.
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kTemporaryLetters = 6;
// As many symbolic links as the system follows in one path.
constexpr int kMostLinks = 40;
// How often a hold is tried again when the file was replaced between its opening and its lock.
constexpr int kHoldAttempts = 10;
constexpr char16_t kNotRegular[] = u"Not a regular file";

std::u16string Reason(int error) {
  return FromUtf8(std::strerror(error));
}

LFileWrite Failed(int error) {
  return {false, false, Reason(error)};
}

bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool WriteAll(int descriptor, LPieces pieces) {
  return std::all_of(pieces.begin(), pieces.end(),
                     [descriptor](std::string_view piece) { return WriteAll(descriptor, piece); });
}

bool Flush(int descriptor, LDurability durability) {
  return durability == LDurability::kSurvivesProcessCrash || ::fsync(descriptor) == 0;
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The file that `path` names once symbolic links are followed, also when the last link names a
// file that does not exist yet. Replacing the link itself would leave its target unchanged.
std::string ResolveLinks(std::string path) {
  for (int link = 0; link < kMostLinks; ++link) {
    char text[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), text, sizeof text);
    if (length < 0 || static_cast<std::size_t>(length) == sizeof text) {
      return path;
    }
    const std::string_view target(text, static_cast<std::size_t>(length));
    const auto slash = path.rfind('/');
    path = target.starts_with('/') || slash == std::string::npos
               ? std::string(target)
               : path.substr(0, slash + 1) + std::string(target);
  }
  return path;
}

// Errors that say that a file cannot be replaced by renaming a new one over it, though it may be
// writable where it is: it is a mount point of its own, or its folder cannot be written to.
bool CannotBeReplaced(int error) {
  return error == EBUSY || error == EXDEV || error == EACCES || error == EPERM || error == EROFS;
}

bool SameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// A new file beside its target. It has no name while it is written where the file system allows
// (a killed program then leaves nothing behind); elsewhere it is named after the target.
struct LNewFile {
  LFileDescriptor file;
  std::string name; // empty while it has none
};

// 0 when the file was made, otherwise the system's error.
int MakeNewFileBeside(const std::string& target, LNewFile& made) {
  made.name.clear();
  made.file.Reset(::open(FolderOf(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
  if (made.file.IsOpen()) {
    return 0;
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    return errno;
  }
  std::string name = target + std::string(kTemporaryMark) + std::string(kTemporaryLetters, 'X');
  made.file.Reset(::mkostemp(name.data(), O_CLOEXEC));
  if (!made.file.IsOpen()) {
    return errno;
  }
  // mkstemp makes the file private; the files written here are ordinary files of their user.
  ::fchmod(made.file.Get(), 0666 & ~CurrentUmask());
  made.name = std::move(name);
  return 0;
}

// Gives the new file the name `name`, which must not exist; 0 or the system's error.
int Link(const LNewFile& made, const std::string& name) {
  if (!made.name.empty()) {
    return ::link(made.name.c_str(), name.c_str()) == 0 ? 0 : errno;
  }
  const std::string descriptor = "/proc/self/fd/" + std::to_string(made.file.Get());
  return ::linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0
             ? 0
             : errno;
}

std::string TemporaryName(const std::string& target) {
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::mt19937 random(std::random_device{}());
  std::string name = target + std::string(kTemporaryMark);
  for (std::size_t i = 0; i < kTemporaryLetters; ++i) {
    name += kLetters[random() % kLetters.size()];
  }
  return name;
}

// A new file beside `target` whose name is given by `name` when it has none yet; 0 or the
// system's error, and nothing left behind on an error.
int WriteNewFileBeside(const std::string& target, LPieces pieces, LDurability durability,
                       LNewFile& made) {
  if (const int error = MakeNewFileBeside(target, made); error != 0) {
    return error;
  }
  if (WriteAll(made.file.Get(), pieces) && Flush(made.file.Get(), durability)) {
    return 0;
  }
  const int error = errno;
  if (!made.name.empty()) {
    ::unlink(made.name.c_str());
  }
  return error;
}

struct LReplacement {
  int error = 0;
  LFileDescriptor file; // the new content, held when asked
};

// Writes the bytes to a new file and renames it over `target`. With `hold`, the new file is
// locked before it appears under the target's name, so that the hold never lapses.
LReplacement ReplaceByRename(const std::string& target, LPieces pieces, LDurability durability,
                             bool hold) {
  LNewFile made;
  if (const int error = WriteNewFileBeside(target, pieces, durability, made); error != 0) {
    return {error, {}};
  }
  if (hold) {
    ::flock(made.file.Get(), LOCK_EX | LOCK_NB);
  }
  std::string name = made.name;
  while (name.empty()) {
    name = TemporaryName(target);
    if (const int error = Link(made, name); error != 0) {
      name.clear();
      if (error != EEXIST) {
        return {error, {}};
      }
    }
  }
  if (::rename(name.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(name.c_str());
    return {error, {}};
  }
  return {0, std::move(made.file)};
}

// The fallback where a rename cannot replace the file: truncated, written and flushed where it
// is. `why` is the reason why it could not be replaced.
LFileWrite WriteInPlace(const std::string& target, LPieces pieces, LDurability durability,
                        std::u16string why) {
  LFileDescriptor file(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat info {};
  if (!file.IsOpen() || ::fstat(file.Get(), &info) != 0) {
    return {false, false, std::move(why)};
  }
  if (!S_ISREG(info.st_mode)) {
    return {false, false, kNotRegular};
  }
  if (::ftruncate(file.Get(), 0) != 0 || !WriteAll(file.Get(), pieces) ||
      !Flush(file.Get(), durability) || !file.Close()) {
    return Failed(errno);
  }
  return {true, true, std::move(why)};
}

// Temporary files of `target` left by a killed run: named ones, where the file system has no
// nameless files, or one killed between naming and renaming. Only the holder of the target makes
// them, so none of them is in use.
void RemoveLeftTemporaries(const std::string& target) {
  const std::string folder = FolderOf(target);
  const auto slash = target.rfind('/');
  const std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) +
                             std::string(kTemporaryMark);
  DIR* entries = ::opendir(folder.c_str());
  if (entries == nullptr) {
    return;
  }
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view name = entry->d_name;
    const std::string_view letters =
        name.starts_with(prefix) ? name.substr(prefix.size()) : std::string_view();
    struct stat info {};
    const std::string path = folder + "/" + std::string(name);
    if (letters.size() == kTemporaryLetters &&
        std::all_of(letters.begin(), letters.end(),
                    [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }) &&
        ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      ::unlink(path.c_str());
    }
  }
  ::closedir(entries);
}

std::vector<LFileLock*>& HeldFiles() {
  static std::vector<LFileLock*> held;
  return held;
}

// Opens an existing file to hold it; 0 or the system's error (ENOENT when it does not exist).
int OpenToHold(const std::string& target, LFileDescriptor& held) {
  // Not blocking while opening: a pipe would wait for a writer before it could be refused.
  held.Reset(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!held.IsOpen() && errno == EACCES) {
    held.Reset(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
  }
  return held.IsOpen() ? 0 : errno;
}

// Creates the missing file with its first content, held before it appears under its name; 0 or
// the system's error (EEXIST when another program created it meanwhile).
int CreateHeld(const std::string& target, std::string_view bytes, LFileDescriptor& held) {
  LNewFile made;
  if (const int error =
          WriteNewFileBeside(target, LPieces(&bytes, 1), LDurability::kSurvivesSystemCrash, made);
      error != 0) {
    return error;
  }
  ::flock(made.file.Get(), LOCK_EX | LOCK_NB);
  const int error = Link(made, target);
  if (!made.name.empty()) {
    ::unlink(made.name.c_str());
  }
  if (error == 0) {
    held = std::move(made.file);
  }
  return error;
}

} // namespace

LFileWrite WriteFileAtomically(std::u16string_view path, LPieces pieces, LDurability durability) {
  const LDeferStop written_whole;
  const std::string target = ResolveLinks(ToPathBytes(path));
  LFileLock* const held = LFileLock::HeldFor(target);
  if (held != nullptr && held->WritesInPlace()) {
    return WriteInPlace(target, pieces, durability, held->InPlaceReason());
  }
  LReplacement replacement = ReplaceByRename(target, pieces, durability, held != nullptr);
  if (replacement.error == 0) {
    if (held != nullptr) {
      // The old content's lock ends with its descriptor; the new content is already held.
      held->held = std::move(replacement.file);
    }
    return {true, false, {}};
  }
  if (!CannotBeReplaced(replacement.error)) {
    return Failed(replacement.error);
  }
  LFileWrite in_place = WriteInPlace(target, pieces, durability, Reason(replacement.error));
  if (held != nullptr && in_place.written) {
    held->in_place_reason = in_place.reason;
  }
  return in_place;
}

bool CreateFileAtomically(std::u16string_view path, std::string_view bytes,
                          LDurability durability) {
  const LDeferStop written_whole;
  const std::string target = ToPathBytes(path);
  LNewFile made;
  if (WriteNewFileBeside(target, LPieces(&bytes, 1), durability, made) != 0) {
    return false;
  }
  // Unlike rename, a link refuses a name that exists.
  const bool created = Link(made, target) == 0;
  if (!made.name.empty()) {
    ::unlink(made.name.c_str());
  }
  return created;
}

LFileWrite AppendToFile(std::u16string_view path, std::string_view bytes) {
  const LDeferStop written_whole;
  // Not blocking while opening, so a pipe of that name without a reader fails at once instead of
  // stopping the run; only a regular file is written.
  LFileDescriptor file(::open(ToPathBytes(path).c_str(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0666));
  struct stat info {};
  if (!file.IsOpen() || ::fstat(file.Get(), &info) != 0) {
    return Failed(errno);
  }
  if (!S_ISREG(info.st_mode)) {
    return {false, false, kNotRegular};
  }
  if (!WriteAll(file.Get(), bytes)) {
    const int error = errno;
    // A piece written in part would end the file in the middle of an element.
    ::ftruncate(file.Get(), info.st_size);
    return Failed(error);
  }
  return file.Close() ? LFileWrite{true, false, {}} : Failed(errno);
}

bool CanAppendToFile(std::u16string_view path, std::u16string& reason) {
  const std::string target = ToPathBytes(path);
  const LFileDescriptor file(::open(target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK));
  struct stat info {};
  if (file.IsOpen()) {
    if (::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode)) {
      return true;
    }
    reason = kNotRegular;
    return false;
  }
  int error = errno;
  if (error == ENOENT) {
    LNewFile probe;
    error = MakeNewFileBeside(target, probe);
    if (!probe.name.empty()) {
      ::unlink(probe.name.c_str());
    }
  }
  if (error != 0) {
    reason = Reason(error);
  }
  return error == 0;
}

std::unique_ptr<LFileLock> LFileLock::Take(std::u16string_view path, std::string_view initial_bytes,
                                           LRefusal& refusal, std::u16string& reason) {
  const LDeferStop taken_whole;
  refusal = LRefusal::kNotWritable;
  for (int attempt = 0; attempt < kHoldAttempts; ++attempt) {
    const std::string target = ResolveLinks(ToPathBytes(path));
    LFileDescriptor held;
    int error = OpenToHold(target, held);
    if (error == ENOENT) {
      error = CreateHeld(target, initial_bytes, held);
    }
    if (error == EEXIST) {
      continue;
    }
    struct stat info {};
    if (error == 0 && ::fstat(held.Get(), &info) != 0) {
      error = errno;
    }
    if (error != 0) {
      reason = Reason(error);
      return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
      reason = kNotRegular;
      return nullptr;
    }
    if (::flock(held.Get(), LOCK_EX | LOCK_NB) != 0) {
      refusal = errno == EWOULDBLOCK ? LRefusal::kHeldElsewhere : LRefusal::kNotWritable;
      reason = Reason(errno);
      return nullptr;
    }
    // Another run may have replaced the file between its opening and the lock: the lock then
    // holds a content that is gone, and the file is taken again.
    struct stat now {};
    if (::stat(target.c_str(), &now) != 0 || !SameFile(now, info)) {
      continue;
    }
    std::unique_ptr<LFileLock> lock(new LFileLock(target, std::move(held)));
    if (!lock->CheckWritable(reason)) {
      return nullptr;
    }
    RemoveLeftTemporaries(target);
    return lock;
  }
  reason = u"The file keeps being replaced by another program";
  return nullptr;
}

LFileLock::LFileLock(std::string target, LFileDescriptor held)
    : target(std::move(target)), held(std::move(held)) {
  HeldFiles().push_back(this);
}

LFileLock::~LFileLock() {
  std::erase(HeldFiles(), this);
}

bool LFileLock::CheckWritable(std::u16string& reason) {
  // A file that is a mount point of its own (a bind mount, as containers use) cannot be replaced
  // by a rename; nor can one whose folder cannot be written to.
  struct statx mount {};
  if (::statx(AT_FDCWD, target.c_str(), 0, STATX_BASIC_STATS, &mount) == 0 &&
      (mount.stx_attributes_mask & mount.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0) {
    in_place_reason = Reason(EBUSY);
  } else {
    LNewFile probe;
    const int error = MakeNewFileBeside(target, probe);
    if (!probe.name.empty()) {
      ::unlink(probe.name.c_str());
    }
    if (error != 0 && !CannotBeReplaced(error)) {
      reason = Reason(error);
      return false;
    }
    if (error != 0) {
      in_place_reason = Reason(error);
    }
  }
  if (WritesInPlace() &&
      !LFileDescriptor(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK)).IsOpen()) {
    reason = Reason(errno);
    return false;
  }
  return true;
}

LFileLock* LFileLock::HeldFor(const std::string& target) {
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) {
    return nullptr;
  }
  for (LFileLock* lock : HeldFiles()) {
    struct stat held {};
    if (::fstat(lock->held.Get(), &held) == 0 && SameFile(held, info)) {
      return lock;
    }
  }
  return nullptr;
}

bool EnsureFolder(std::u16string_view path) {
  const std::string folder = ToPathBytes(path);
  if (::mkdir(folder.c_str(), 0777) == 0) {
    return true;
  }
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool EnsureFolderPath(std::u16string_view path) {
  for (auto slash = path.find(u'/', 1); slash != std::u16string_view::npos;
       slash = path.find(u'/', slash + 1)) {
    EnsureFolder(path.substr(0, slash));
  }
  return EnsureFolder(path);
}

bool DeleteFile(std::u16string_view path) {
  return ::unlink(ToPathBytes(path).c_str()) == 0;
}

bool CanReadWholeFile(std::u16string_view path) {
  if (IsOnKernelInterfaceFileSystem(path)) {
    return false;
  }
  // Not blocking while opening: a pipe would wait for a writer before it could be refused.
  LFileDescriptor file(::open(ToPathBytes(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file.IsOpen() || ::flock(file.Get(), LOCK_SH | LOCK_NB) != 0) {
    return false;
  }
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0 || info.st_size >= 2147483647 || !S_ISREG(info.st_mode)) {
    return false;
  }
  unsigned char start[2];
  return info.st_size < 2 || ::read(file.Get(), start, sizeof start) == sizeof start;
}

std::u16string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::u16string() : FromPathBytes(value);
}

void SetEnvironmentValue(const char* name, std::u16string_view value) {
  ::setenv(name, ToPathBytes(value).c_str(), 1);
}

std::u16string UserDataFolder() {
  if (std::u16string data_home = EnvironmentValue("XDG_DATA_HOME"); !data_home.empty()) {
    return data_home;
  }
  const std::u16string home = EnvironmentValue("HOME");
  return home.empty() ? std::u16string() : home + u"/.local/share";
}

} // namespace zantor
