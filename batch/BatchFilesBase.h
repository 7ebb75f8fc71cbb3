#pragma once

#include <string>

namespace zantor {

// A source of files of a batch unit: a folder (kind 1) or an XMLSpy project (kind 2).
class LBatchFilesBase {
public:
  virtual ~LBatchFilesBase() = default;
  virtual int GetKind() const = 0;
};

class LBatchFolderSettings : public LBatchFilesBase {
public:
  int GetKind() const override { return 1; }

  std::u16string folder;
  bool subfolders = false;
};

class LBatchXMLSpyProjectSettings : public LBatchFilesBase {
public:
  int GetKind() const override { return 2; }

  std::u16string starting_path;
  bool subfolders = false;
};

} // namespace zantor
