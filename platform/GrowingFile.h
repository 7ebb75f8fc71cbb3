#pragma once

#include "platform/Files.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zantor {

// A file that is written again and again, each time as its earlier content with more added and
// a new end: the periodic copies of the log, which hold the files logged so far and then the end
// tags that close the document. Rewriting the whole file each time would make a batch's time
// grow with the square of its files, so only the first write replaces the file whole (as
// WriteFileAtomically does, held and in place alike); each later one writes what was added, and
// the new end, over the old end.
//
// The bytes of earlier writes are never written again, so a program killed while it writes
// leaves a file that still begins with all of them; only its end can be cut. A write that fails
// (a full disk) puts the old end back. A file that another program changed or replaced since the
// last write is replaced whole again.
class LGrowingFile {
public:
  explicit LGrowingFile(std::u16string path) : path(std::move(path)) {}

  // `content`: everything the file holds before its end; it only grows from write to write,
  // and what earlier writes wrote of it is not read again. `new_end`: what follows it this time.
  LFileWrite Write(LPieces content, std::string_view new_end);

private:
  // Writes the content past `written` and the new end over the old end; false when the file
  // is no longer the one written last, with nothing written.
  bool WriteOverEnd(LPieces content, std::string_view new_end, LFileWrite& write);
  // The file as the last write left it: its identity and size.
  bool Unchanged(int descriptor) const;

  std::u16string path;
  bool written = false;
  // Of `content`, the bytes the file holds; then the end that follows them.
  std::uint64_t written_content = 0;
  std::string end;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

} // namespace zantor
