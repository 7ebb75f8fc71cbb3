#pragma once

#include "platform/ComObject.h"

#include <cstdint>
#include <string>

// What the project walker asks of XMLSpy's project automation.
// Carried: no such component exists on this platform and the program never has one, so a unit's
// project source yields no files; the walker still follows the tree of any that is handed to it.
namespace zantor {

class IXMLSpyProjectItems;

class IXMLSpyProjectItem : public LComObject {
public:
  static constexpr std::int32_t kFile = 1;
  static constexpr std::int32_t kFolder = 2;

  virtual bool GetName(std::u16string& name) = 0;
  virtual bool GetKind(std::int32_t& kind) = 0;
  virtual bool GetPath(std::u16string& path) = 0;
  virtual bool GetChildItems(LComRef<IXMLSpyProjectItems>& items) = 0;
};

class IXMLSpyProjectItems : public LComObject {
public:
  virtual bool GetCount(std::int32_t& count) = 0;
  // 1-based; an index without an item gives true and nothing.
  virtual bool GetItem(std::int32_t index, LComRef<IXMLSpyProjectItem>& item) = 0;
};

class IXMLSpyApplication : public LComObject {
public:
  virtual bool GetRootItems(LComRef<IXMLSpyProjectItems>& items) = 0;
};

} // namespace zantor
