#include "platform/Directory.h"

#include "platform/FileDescriptor.h"
#include "platform/Text.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>

namespace zantor {

namespace {
LEntryKind KindOf(mode_t mode) {
  return S_ISREG(mode)   ? LEntryKind::kFile
         : S_ISDIR(mode) ? LEntryKind::kDirectory
                         : LEntryKind::kOther;
}
} // namespace

bool LookUpPath(std::u16string_view path, LEntryKind& kind, LFolderIdentity& identity) {
  struct stat info {};
  if (::stat(ToUtf8(path).c_str(), &info) != 0) {
    return false;
  }
  kind = KindOf(info.st_mode);
  identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  return true;
}

bool NamesNonRegularFile(std::u16string_view path) {
  LEntryKind kind;
  LFolderIdentity identity;
  return LookUpPath(path, kind, identity) && kind != LEntryKind::kFile;
}

std::u16string FileOpenFailure(std::u16string_view path) {
  const auto system_message = [](int error) {
    return FromUtf8(std::generic_category().message(error));
  };
  const std::string name = ToUtf8(path);
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) {
    return system_message(errno);
  }
  if (S_ISDIR(info.st_mode)) {
    return system_message(EISDIR);
  }
  if (!S_ISREG(info.st_mode)) {
    return u"Not a regular file";
  }
  const LFileDescriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  const int error = errno;
  return file.IsOpen() ? std::u16string() : system_message(error);
}

struct LDirectoryReader::Handle {
  DIR* directory = nullptr;
};

LDirectoryReader::LDirectoryReader(std::u16string_view path)
    : handle_(std::make_unique<Handle>()), path_(ToUtf8(path)) {
  handle_->directory = ::opendir(path_.c_str());
}

LDirectoryReader::~LDirectoryReader() {
  if (handle_->directory != nullptr) {
    ::closedir(handle_->directory);
  }
}

bool LDirectoryReader::Next(LDirectoryEntry& entry) {
  if (handle_->directory == nullptr) {
    return false;
  }
  while (const dirent* found = ::readdir(handle_->directory)) {
    const std::string_view name = found->d_name;
    if (name == "." || name == "..") {
      continue;
    }
    entry.name = FromUtf8(name);
    if (found->d_type == DT_REG) {
      entry.kind = LEntryKind::kFile;
    } else if (found->d_type == DT_DIR) {
      entry.kind = LEntryKind::kDirectory;
    } else {
      // Links and file systems that do not report the type: ask for what the entry names.
      struct stat info {};
      const std::string full = path_ + "/" + std::string(name);
      entry.kind = ::stat(full.c_str(), &info) == 0 ? KindOf(info.st_mode) : LEntryKind::kOther;
    }
    return true;
  }
  return false;
}

} // namespace zantor
