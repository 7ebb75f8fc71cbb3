/*
 * Walks a folder tree from the configured folder, going into subfolders only when they are
 * switched on. One set of folder identities is shared by the whole walk, so each folder is read at
 * most once, however many links lead to it.
 */
#include "batch/FileWalkerFolder.h"

namespace zantor {

void LFileWalkerFolder::Walk() {
  if (folder.empty()) {
    return;
  }
  // A folder written with a trailing "/" is walked like the same path without it.
  std::u16string path = folder;
  // The size test keeps the root "/" as it is instead of emptying it.
  if (path.size() > 1 && path.back() == u'/') {
    path.pop_back();
  }
  std::set<LFolderIdentity> visited;
  WalkFolder(path, visited);
}

void LFileWalkerFolder::WalkFolder(const std::u16string& path, std::set<LFolderIdentity>& visited) {
  LEntryKind kind;
  LFolderIdentity identity;
  // A path that cannot be looked up, is not a folder, or whose identity is already in the set ends
  // this branch quietly.
  if (!LookUpPath(path, kind, identity) || kind != LEntryKind::kDirectory ||
      !visited.insert(identity).second) {
    return;
  }
  // The root already ends in "/", so its entries become "/name" rather than "//name".
  const std::u16string prefix = path == u"/" ? path : path + u"/";
  LDirectoryReader reader(path);
  LDirectoryEntry entry;
  while (reader.Next(entry)) {
    if (entry.kind == LEntryKind::kDirectory) {
      if (subfolders) {
        WalkFolder(prefix + entry.name, visited);
      }
    } else if (entry.kind == LEntryKind::kFile) {
      ProcessFile(prefix + entry.name);
    }
  }
}

} // namespace zantor
