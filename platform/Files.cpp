#include "platform/Files.h"

#include "platform/FileDescriptor.h"
#include "platform/Paths.h"
#include "platform/ProcessTree.h"
#include "platform/Text.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zantor {

namespace {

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

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Writes the bytes to a new temporary file beside `target`; its path, or empty (and nothing left
// behind) when it could not be written.
std::string WriteTemporaryBeside(const std::string& target, std::string_view bytes,
                                 LDurability durability) {
  std::string temporary = target + ".tmp-XXXXXX";
  LFileDescriptor file(::mkstemp(temporary.data()));
  if (!file.IsOpen()) {
    return {};
  }
  // mkstemp makes the file private; the files written here are ordinary files of their user.
  ::fchmod(file.Get(), 0666 & ~CurrentUmask());
  const bool written =
      WriteAll(file.Get(), bytes) &&
      (durability == LDurability::kSurvivesProcessCrash || ::fsync(file.Get()) == 0) &&
      file.Close();
  if (!written) {
    ::unlink(temporary.c_str());
    return {};
  }
  return temporary;
}

} // namespace

bool WriteFileAtomically(std::u16string_view path, std::string_view bytes, LDurability durability) {
  const LDeferStop written_whole;
  const std::string target = ToUtf8(path);
  const std::string temporary = WriteTemporaryBeside(target, bytes, durability);
  if (temporary.empty()) {
    return false;
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool CreateFileAtomically(std::u16string_view path, std::string_view bytes,
                          LDurability durability) {
  const LDeferStop written_whole;
  const std::string target = ToUtf8(path);
  const std::string temporary = WriteTemporaryBeside(target, bytes, durability);
  if (temporary.empty()) {
    return false;
  }
  // Unlike rename, link refuses a name that exists.
  const bool created = ::link(temporary.c_str(), target.c_str()) == 0;
  ::unlink(temporary.c_str());
  return created;
}

bool AppendToFile(std::u16string_view path, std::string_view bytes) {
  const LDeferStop written_whole;
  // Not blocking while opening, so a pipe of that name without a reader fails at once instead of
  // stopping the run; only a regular file is written.
  LFileDescriptor file(
      ::open(ToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0666));
  struct stat info {};
  return file.IsOpen() && ::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode) &&
         WriteAll(file.Get(), bytes) && file.Close();
}

bool EnsureFolder(std::u16string_view path) {
  const std::string folder = ToUtf8(path);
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
  return ::unlink(ToUtf8(path).c_str()) == 0;
}

bool CanReadWholeFile(std::u16string_view path) {
  // Not blocking while opening: a pipe would wait for a writer before it could be refused.
  LFileDescriptor file(::open(ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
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
  return value == nullptr ? std::u16string() : FromUtf8(value);
}

std::u16string UserDataFolder() {
  if (const std::u16string data_home = EnvironmentValue("XDG_DATA_HOME"); !data_home.empty()) {
    return data_home;
  }
  const std::u16string home = EnvironmentValue("HOME");
  return home.empty() ? std::u16string() : home + u"/.local/share";
}

} // namespace zantor
