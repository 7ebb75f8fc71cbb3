#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Enumeration of a folder in the order the file system returns its entries (no sorting).
namespace zantor {

enum class LEntryKind {
  kFile,      // a regular file, or a symbolic link to one
  kDirectory, // a directory, or a symbolic link to one
  kOther,     // sockets, devices, broken links, and anything of the kernel's interface file
              // systems (see IsOnKernelInterfaceFileSystem)
};

// Identifies a directory however it is reached, so that a walk can visit each one once.
struct LFolderIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  auto operator<=>(const LFolderIdentity&) const = default;
};

struct LDirectoryEntry {
  std::u16string name;
  LEntryKind kind = LEntryKind::kOther;
};

// The kind of what `path` names, following symbolic links; false when it does not exist.
bool LookUpPath(std::u16string_view path, LEntryKind& kind, LFolderIdentity& identity);

// `a` and `b` name the same existing file or folder, however each is written (relative or
// absolute, through symbolic links).
bool SameFile(std::u16string_view a, std::u16string_view b);

// `path` names something that exists but is no regular file (a pipe, a device, a folder, a file
// of /proc or /sys): reading it as a document could wait for the program's own input
// (/dev/stdin) or never end.
bool NamesNonRegularFile(std::u16string_view path);

// Why `path` cannot be opened for reading as a regular file, in the system's words ("No such
// file or directory", "Permission denied", "Is a directory"; "Not a regular file" for a pipe, a
// device or a file of /proc or /sys, which is not opened); empty when it can be.
std::u16string FileOpenFailure(std::u16string_view path);

// The size in bytes of the file that `path` names; 0 when it cannot be told.
std::uint64_t FileSize(std::u16string_view path);

// `path` lies on one of the kernel's interface file systems (procfs, sysfs and the ones mounted
// below /sys). Their files look regular but are not: /proc/kmsg blocks a reader for ever, and
// /proc/<pid>/root leads back into the whole file system. Told by the file system's type, not by
// the path, so a bind mount or a link elsewhere is caught as well.
bool IsOnKernelInterfaceFileSystem(std::u16string_view path);

class LDirectoryReader {
public:
  explicit LDirectoryReader(std::u16string_view folder);
  ~LDirectoryReader();
  LDirectoryReader(const LDirectoryReader&) = delete;
  LDirectoryReader& operator=(const LDirectoryReader&) = delete;

  // The next entry other than "." and ".."; false when there is none (or the folder could not
  // be read).
  bool Next(LDirectoryEntry& entry);

private:
  struct Handle;
  std::unique_ptr<Handle> handle;
  std::string path;
};

} // namespace zantor
