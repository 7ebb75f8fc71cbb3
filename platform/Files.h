#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// File services the batch needs: safe replacement of whole files, appends, folders.
namespace zantor {

enum class LDurability {
  kSurvivesProcessCrash, // renamed into place: a crash of the program leaves old or new content
  kSurvivesSystemCrash,  // also flushed to the disk before the rename
};

// Replaces the file at `path` with `bytes`: written to a temporary file beside it, then renamed
// over it, so a crash or a full disk leaves either the old or the new content, never a truncated
// one. False when the file could not be written (the old content then stays).
bool WriteFileAtomically(std::u16string_view path, std::string_view bytes,
                         LDurability durability = LDurability::kSurvivesSystemCrash);

// Creates the file at `path` with `bytes` the same way, but only when no file of that name
// exists: an existing file is never replaced. False when the file exists or could not be written.
bool CreateFileAtomically(std::u16string_view path, std::string_view bytes,
                          LDurability durability = LDurability::kSurvivesSystemCrash);

// Appends `bytes` at the end of the file, which is created when missing; one write, so a piece
// is not interleaved with another writer's. False on any error.
bool AppendToFile(std::u16string_view path, std::string_view bytes);

// Creates the folder when it does not exist; true when it exists afterwards.
bool EnsureFolder(std::u16string_view path);

// Creates the folder and every missing folder above it; true when it exists afterwards.
bool EnsureFolderPath(std::u16string_view path);

// Deletes a file; false when it could not be deleted.
bool DeleteFile(std::u16string_view path);

// The readability check of a settings file: it can be opened for reading while another process
// holds no exclusive lock on it (a shared, non-blocking advisory lock), its first two bytes can
// be read (a UTF-16 byte-order mark is passed over), and it is smaller than 2 GiB.
bool CanReadWholeFile(std::u16string_view path);

// The per-user application data folder: $XDG_DATA_HOME, or $HOME/.local/share; empty when
// neither is known.
std::u16string UserDataFolder();

// The value of an environment variable, empty when unset.
std::u16string EnvironmentValue(const char* name);

} // namespace zantor
