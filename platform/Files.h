#pragma once

#include "platform/FileDescriptor.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

// File services the batch needs: safe replacement of whole files, appends, folders.
namespace zantor {

enum class LDurability {
  kSurvivesProcessCrash, // renamed into place: a crash of the program leaves old or new content
  kSurvivesSystemCrash,  // also flushed to the disk before the rename
};

// How a write of a file went.
struct LFileWrite {
  bool written = false;
  // The file could not be replaced by renaming a new file over it (it is a mount point, or its
  // folder cannot be written to), so it was overwritten where it is: a crash while it is written
  // can leave it torn.
  bool in_place = false;
  // The system's reason why the file was not written, or why it could not be replaced.
  std::u16string reason;

  explicit operator bool() const { return written; }
};

// A file's content in pieces, written one after the other.
using LPieces = std::span<const std::string_view>;

// Replaces the file at `path` with `pieces`: written to a new file beside it (nameless while it
// is written, where the file system allows), then renamed over it, so a crash or a full disk
// leaves either the old or the new content, never a truncated one. A symbolic link is followed:
// its target gets the new content. Where a rename cannot put the file in place, it is overwritten
// in place (see LFileWrite). Not written: the old content stays, and the reason is given.
LFileWrite WriteFileAtomically(std::u16string_view path, LPieces pieces,
                               LDurability durability = LDurability::kSurvivesSystemCrash);
inline LFileWrite WriteFileAtomically(std::u16string_view path, std::string_view bytes,
                                      LDurability durability = LDurability::kSurvivesSystemCrash) {
  return WriteFileAtomically(path, LPieces(&bytes, 1), durability);
}

// Creates the file at `path` with `bytes` the same way, but only when no file of that name
// exists: an existing file is never replaced. False when the file exists or could not be written.
bool CreateFileAtomically(std::u16string_view path, std::string_view bytes,
                          LDurability durability = LDurability::kSurvivesSystemCrash);

// Appends `bytes` at the end of the file, which is created when missing; one write, so a piece
// is not interleaved with another writer's. A piece that could not be written whole (a full
// disk) is taken back, so the file keeps only whole pieces. Only a regular file is written.
LFileWrite AppendToFile(std::u16string_view path, std::string_view bytes);

// Whether AppendToFile could write to `path`: the file can be opened for writing, or, when it
// does not exist, a file can be created in its folder. False with the system's reason.
bool CanAppendToFile(std::u16string_view path, std::u16string& reason);

// This run's exclusive hold on a file that it replaces whole, again and again (the log document),
// so that two runs never write the same file at once. The hold is an advisory lock on the file
// itself, which WriteFileAtomically moves to each new content before it is renamed into place:
// whoever opens the file always finds it held. A symbolic link is followed to its target.
class LFileLock {
public:
  enum class LRefusal {
    kHeldElsewhere, // another process holds the file (another run writing it)
    kNotWritable,   // the file cannot be created or written; the reason says why
  };

  // Takes the hold on the file that `path` names. A missing file is created with
  // `initial_bytes`, so that it can be held before the first write; an existing one keeps its
  // content. Checks that the file can be written, and whether only in place (see
  // WritesInPlace). Temporary files of this path that an ended run left are removed. Null when
  // refused, with the reason.
  static std::unique_ptr<LFileLock> Take(std::u16string_view path, std::string_view initial_bytes,
                                         LRefusal& refusal, std::u16string& reason);
  ~LFileLock();
  LFileLock(const LFileLock&) = delete;
  LFileLock& operator=(const LFileLock&) = delete;

  // The file cannot be replaced by a rename and is written in place; the reason says why.
  bool WritesInPlace() const { return !in_place_reason.empty(); }
  const std::u16string& InPlaceReason() const { return in_place_reason; }

private:
  friend LFileWrite WriteFileAtomically(std::u16string_view, LPieces, LDurability);
  LFileLock(std::string target, LFileDescriptor held);
  // Whether the file can be written, and whether only in place; false with the reason.
  bool CheckWritable(std::u16string& reason);
  // The hold of this process on the file that the resolved path `target` names now; null when
  // there is none.
  static LFileLock* HeldFor(const std::string& target);

  std::string target;
  LFileDescriptor held;
  std::u16string in_place_reason;
};

// Creates the folder when it does not exist; true when it exists afterwards.
bool EnsureFolder(std::u16string_view path);

// Creates the folder and every missing folder above it; true when it exists afterwards.
bool EnsureFolderPath(std::u16string_view path);

// Deletes a file; false when it could not be deleted.
bool DeleteFile(std::u16string_view path);

// The readability check of a settings file: it can be opened for reading while another process
// holds no exclusive lock on it (a shared, non-blocking advisory lock), its first two bytes can
// be read (a UTF-16 byte-order mark is passed over), and it is smaller than 2 GiB. A file of
// /proc or /sys is refused: it may never end or block its reader.
bool CanReadWholeFile(std::u16string_view path);

// The per-user application data folder: $XDG_DATA_HOME, or $HOME/.local/share; empty when
// neither is known.
std::u16string UserDataFolder();

// The value of an environment variable, empty when unset. Its bytes are kept as a path's are
// (FromPathBytes): most values name files.
std::u16string EnvironmentValue(const char* name);

// Sets an environment variable of the program, which the programs it starts inherit.
void SetEnvironmentValue(const char* name, std::u16string_view value);

} // namespace zantor
