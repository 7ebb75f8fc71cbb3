/*
 * Keeps a growing file current with as few bytes written as possible. The first Write, and any
 * Write after the file was found changed or a write went wrong, replaces the file whole through
 * WriteFileAtomically and records its device, inode, how much of `content` it holds and the end
 * that follows. Later Writes go through WriteOverEnd: the file is opened by path, Unchanged checks
 * that it is still that file at that size, and only the new content and the new end are written
 * from the old end's offset on.
 */
#include "platform/GrowingFile.h"

#include "platform/FileDescriptor.h"
#include "platform/ProcessTree.h"
#include "platform/Text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zantor {

namespace {

// pwrite may write fewer bytes than asked, so the rest is written from the advanced offset; an
// interrupted call is retried and any other error gives false.
bool WriteAt(int descriptor, std::string_view bytes, std::uint64_t offset) {
  while (!bytes.empty()) {
    const ssize_t written =
        ::pwrite(descriptor, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += static_cast<std::uint64_t>(written);
  }
  return true;
}

// The file holds `bytes` from `offset` on, and nothing after them.
bool WriteEnd(int descriptor, std::string_view bytes, std::uint64_t offset) {
  // Truncating after the write removes whatever the old end had beyond the new one: a 10-byte end
  // at offset 100 replaced by a 4-byte end leaves a file of 104 bytes.
  return WriteAt(descriptor, bytes, offset) &&
         ::ftruncate(descriptor, static_cast<off_t>(offset + bytes.size())) == 0;
}

std::uint64_t SizeOf(LPieces pieces) {
  std::uint64_t size = 0;
  for (const std::string_view piece : pieces) {
    size += piece.size();
  }
  return size;
}

} // namespace

LFileWrite LGrowingFile::Write(LPieces content, std::string_view new_end) {
  const LDeferStop written_whole;
  LFileWrite write;
  // WriteOverEnd returns false only when it wrote nothing, so the whole replacement below can
  // follow without harm.
  if (written && WriteOverEnd(content, new_end, write)) {
    return write;
  }
  std::vector<std::string_view> pieces(content.begin(), content.end());
  pieces.push_back(new_end);
  write = WriteFileAtomically(path, pieces, LDurability::kSurvivesProcessCrash);
  struct stat info {};
  // The path is looked up after the rename so that the identity recorded is the new file's; if the
  // lookup fails, `written` stays false and the next Write replaces the file whole again.
  written = write.written && ::stat(ToPathBytes(path).c_str(), &info) == 0;
  if (written) {
    written_content = SizeOf(content);
    end = new_end;
    device = info.st_dev;
    inode = info.st_ino;
  }
  return write;
}

bool LGrowingFile::WriteOverEnd(LPieces content, std::string_view new_end, LFileWrite& write) {
  // Not blocking while opening: a pipe put in the file's place would wait for a reader.
  LFileDescriptor file(::open(ToPathBytes(path).c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
  // Content shorter than what the file already holds cannot be written over the end, so it is
  // replaced whole.
  if (!file.IsOpen() || !Unchanged(file.Get()) || SizeOf(content) < written_content) {
    return false;
  }
  std::string added;
  std::uint64_t offset = 0;
  for (const std::string_view piece : content) {
    // Only the part of a piece past `written_content` is added: with 10 bytes written and pieces
    // of 6 and 8, the first (offsets 0 to 6) is skipped and the second, at offset 6, gives its
    // last 4 bytes; `offset` ends at 14.
    if (offset + piece.size() > written_content) {
      added.append(piece.substr(written_content > offset ? written_content - offset : 0));
    }
    offset += piece.size();
  }
  added.append(new_end);
  if (!WriteEnd(file.Get(), added, written_content)) {
    // errno is saved before the old end is written back, since that write can change it.
    const int error = errno;
    // Whatever part of the new bytes got written goes again; a file that cannot even take its
    // old end back is replaced whole the next time.
    written = WriteEnd(file.Get(), end, written_content);
    write = {false, false, FromUtf8(std::strerror(error))};
    return true;
  }
  // A failed close can still report a failed write, so the file is no longer trusted and the next
  // Write replaces it whole.
  if (!file.Close()) {
    written = false;
    write = {false, false, FromUtf8(std::strerror(errno))};
    return true;
  }
  written_content = offset;
  end = new_end;
  write = {true, false, {}};
  return true;
}

bool LGrowingFile::Unchanged(int descriptor) const {
  struct stat info {};
  // The size must be exactly the written content plus the end, so anything that another program
  // appended or cut makes the file count as changed.
  return ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) &&
         static_cast<std::uint64_t>(info.st_dev) == device &&
         static_cast<std::uint64_t>(info.st_ino) == inode &&
         static_cast<std::uint64_t>(info.st_size) == written_content + end.size();
}

} // namespace zantor
