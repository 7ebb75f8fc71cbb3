/*
 * Classifies paths with stat and statfs, and reads folders with opendir and readdir. A path counts
 * as a file or a directory only when its mode says so and it does not lie on a kernel interface
 * file system; everything else is kOther. LookUpPath underlies SameFile and NamesNonRegularFile,
 * and FileOpenFailure applies the same tests before it tries an open. LDirectoryReader keeps its
 * DIR pointer in a Handle defined only here, so the header needs no dirent.h. Next uses the
 * entry's reported type when it is plain and otherwise stats the full path.
 */
#include "platform/Directory.h"

#include "platform/FileDescriptor.h"
#include "platform/Text.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <system_error>

namespace zantor {

namespace {

bool IsKernelInterfaceFileSystem(const std::string& path) {
  struct statfs info {};
  // A path that statfs cannot examine is judged by its mode alone.
  if (::statfs(path.c_str(), &info) != 0) {
    return false;
  }
  switch (static_cast<unsigned long>(info.f_type)) {
  case PROC_SUPER_MAGIC:
  case SYSFS_MAGIC:
  case DEBUGFS_MAGIC:
  case TRACEFS_MAGIC:
  case SECURITYFS_MAGIC:
  case CGROUP_SUPER_MAGIC:
  case CGROUP2_SUPER_MAGIC:
  case BPF_FS_MAGIC:
    return true;
  default:
    return false;
  }
}

// What `path` names, with everything of the kernel's interface file systems as kOther.
LEntryKind KindOf(const std::string& path, mode_t mode) {
  // The mode is tested first, so statfs runs only for regular files and directories.
  if (!S_ISREG(mode) && !S_ISDIR(mode)) {
    return LEntryKind::kOther;
  }
  if (IsKernelInterfaceFileSystem(path)) {
    return LEntryKind::kOther;
  }
  return S_ISREG(mode) ? LEntryKind::kFile : LEntryKind::kDirectory;
}

} // namespace

bool IsOnKernelInterfaceFileSystem(std::u16string_view path) {
  return IsKernelInterfaceFileSystem(ToPathBytes(path));
}

bool LookUpPath(std::u16string_view path, LEntryKind& kind, LFolderIdentity& identity) {
  const std::string name = ToPathBytes(path);
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) {
    return false;
  }
  kind = KindOf(name, info.st_mode);
  // Equal device and inode pairs mean both paths name the same object, which is what SameFile
  // compares.
  identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  return true;
}

std::uint64_t FileSize(std::u16string_view path) {
  struct stat info {};
  // A failed stat or a non-regular file gives 0, the same as an empty file.
  return ::stat(ToPathBytes(path).c_str(), &info) == 0 && S_ISREG(info.st_mode)
             ? static_cast<std::uint64_t>(info.st_size)
             : 0;
}

bool SameFile(std::u16string_view a, std::u16string_view b) {
  LEntryKind kind;
  LFolderIdentity first;
  LFolderIdentity second;
  // Both paths must exist; kind is overwritten and ignored, and only the identities are compared.
  return LookUpPath(a, kind, first) && LookUpPath(b, kind, second) && first == second;
}

bool NamesNonRegularFile(std::u16string_view path) {
  LEntryKind kind;
  LFolderIdentity identity;
  // A missing path gives false, while a folder, a device or a kernel interface file gives true.
  return LookUpPath(path, kind, identity) && kind != LEntryKind::kFile;
}

std::u16string FileOpenFailure(std::u16string_view path) {
  const auto system_message = [](int error) {
    return FromUtf8(std::generic_category().message(error));
  };
  const std::string name = ToPathBytes(path);
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) {
    // For a missing file this is ENOENT, giving "No such file or directory".
    return system_message(errno);
  }
  if (S_ISDIR(info.st_mode)) {
    return system_message(EISDIR);
  }
  if (!S_ISREG(info.st_mode) || IsKernelInterfaceFileSystem(name)) {
    return u"Not a regular file";
  }
  const LFileDescriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  // errno is copied at once, before any later call can change it; the descriptor closes when the
  // function returns.
  const int error = errno;
  return file.IsOpen() ? std::u16string() : system_message(error);
}

struct LDirectoryReader::Handle {
  DIR* directory = nullptr;
};

LDirectoryReader::LDirectoryReader(std::u16string_view folder)
    : handle(std::make_unique<Handle>()), path(ToPathBytes(folder)) {
  // A failed opendir leaves the handle null, and Next then returns false at once, so an unreadable
  // folder reads as empty.
  handle->directory = ::opendir(path.c_str());
}

LDirectoryReader::~LDirectoryReader() {
  if (handle->directory != nullptr) {
    ::closedir(handle->directory);
  }
}

bool LDirectoryReader::Next(LDirectoryEntry& entry) {
  if (handle->directory == nullptr) {
    return false;
  }
  while (const dirent* found = ::readdir(handle->directory)) {
    const std::string_view name = found->d_name;
    if (name == "." || name == "..") {
      continue;
    }
    entry.name = FromPathBytes(name);
    // An entry of the folder's own type lies on the folder's file system, which the walk has
    // checked already (a folder that is a mount point is checked when it is walked).
    if (found->d_type == DT_REG) {
      entry.kind = LEntryKind::kFile;
    } else if (found->d_type == DT_DIR) {
      entry.kind = LEntryKind::kDirectory;
    } else {
      // Links and file systems that do not report the type: ask for what the entry names.
      struct stat info {};
      const std::string full = path + "/" + std::string(name);
      // A stat failure, such as a broken link, gives kOther.
      entry.kind =
          ::stat(full.c_str(), &info) == 0 ? KindOf(full, info.st_mode) : LEntryKind::kOther;
    }
    return true;
  }
  return false;
}

} // namespace zantor
