#pragma once

#include "batch/FileWalkerBase.h"
#include "batch/XMLSpyAutomation.h"

#include <string>

namespace zantor {

// Walks the item tree of the open XMLSpy project. Without an automation object there is
// nothing to walk.
// Carried: the program never has an automation object (XMLSpyAutomation.h), so it walks nothing.
class LFileWalkerXMLSpyProject : public LFileWalkerBase {
public:
  explicit LFileWalkerXMLSpyProject(LComRef<IXMLSpyApplication> application)
      : xmlspy(std::move(application)) {}

  void SetStartingPath(const std::u16string& path) { starting_path = path; }
  void SetSubfolders(bool on) { subfolders = on; }
  void Walk() override;

private:
  // False when an automation call failed, which ends the walk of the whole project.
  bool WalkItems(const LComRef<IXMLSpyProjectItems>& items, const std::u16string& folder_path);

  LComRef<IXMLSpyApplication> xmlspy;
  std::u16string starting_path;
  bool subfolders = false;
};

} // namespace zantor
