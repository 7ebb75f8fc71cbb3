#pragma once

#include <string>
#include <vector>

namespace zantor {

// Receives the files that a walker offers; true when the file was handled.
class LFileWalkerCallBack {
public:
  virtual ~LFileWalkerCallBack() = default;
  virtual bool OnFile(const std::u16string& path) = 0;
};

// Enumerates every file of one source of a batch unit and offers each one that passes the
// unit's extension filter to the callback, one at a time, before looking at the next entry.
class LFileWalkerBase {
public:
  virtual ~LFileWalkerBase() = default;
  virtual void Walk() = 0;

  void SetExtensions(const std::vector<std::u16string>& list) { extensions = list; }
  void SetCallBack(LFileWalkerCallBack* call_back) { callback = call_back; }

  // Offers the file when its extension passes the filter. The extension is the text after the
  // last "." of the whole path, upper-cased and compared exactly with each configured extension,
  // so only extensions configured in upper case ever match; with none configured every file
  // with an extension passes. False for a file not offered, else the callback's answer.
  bool ProcessFile(const std::u16string& path);

private:
  std::vector<std::u16string> extensions;
  LFileWalkerCallBack* callback = nullptr;
};

} // namespace zantor
