#pragma once

#include "batch/FileWalkerBase.h"
#include "platform/Directory.h"

#include <set>
#include <string>

namespace zantor {

// Walks a folder of the file system, depth first when subfolders are on: a subfolder's files are
// offered before the entries that follow it. Entries come in the order the file system returns
// them. Only regular files (or links to them) are offered; a folder reached again through a
// symbolic link is not walked twice, so link cycles end.
class LFileWalkerFolder : public LFileWalkerBase {
public:
  void SetFolder(const std::u16string& path) { folder = path; }
  void SetSubfolders(bool on) { subfolders = on; }
  void Walk() override;

private:
  void WalkFolder(const std::u16string& path, std::set<LFolderIdentity>& visited);

  std::u16string folder;
  bool subfolders = false;
};

} // namespace zantor
