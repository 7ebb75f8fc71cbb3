#include "batch/FileWalkerXMLSpyProject.h"

namespace zantor {

void LFileWalkerXMLSpyProject::Walk() {
  LComRef<IXMLSpyProjectItems> root;
  if (starting_path.empty() || !xmlspy || !xmlspy->GetRootItems(root)) {
    return;
  }
  WalkItems(root, u"\\");
}

bool LFileWalkerXMLSpyProject::WalkItems(const LComRef<IXMLSpyProjectItems>& items,
                                         const std::u16string& folder_path) {
  if (!items) {
    return true;
  }
  // The item count is read again before every item: the project may change while it is walked.
  // The index is a full 32-bit counter: a 16-bit one would wrap past 32767 items and never end.
  for (std::int32_t index = 1;; ++index) {
    std::int32_t count = 0;
    if (!items->GetCount(count)) {
      return false;
    }
    if (index > count) {
      return true;
    }
    LComRef<IXMLSpyProjectItem> item;
    if (!items->GetItem(index, item)) {
      return false;
    }
    if (!item) {
      continue;
    }
    std::u16string name;
    std::int32_t kind = 0;
    if (!item->GetName(name)) {
      return false;
    }
    if (!item->GetKind(kind)) {
      continue;
    }
    if (kind == IXMLSpyProjectItem::kFile && folder_path.starts_with(starting_path)) {
      std::u16string path;
      if (!item->GetPath(path)) {
        return false;
      }
      ProcessFile(path);
    } else if (kind == IXMLSpyProjectItem::kFolder && subfolders) {
      LComRef<IXMLSpyProjectItems> children;
      if (!item->GetChildItems(children) || !WalkItems(children, folder_path + name + u"\\")) {
        return false;
      }
    }
  }
}

} // namespace zantor
