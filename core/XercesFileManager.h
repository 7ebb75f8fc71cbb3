#pragma once

#include <memory>
#include <xercesc/util/XMLFileMgr.hpp>

namespace zantor {

// Xerces-C's file manager turns a path into the bytes of a file name with its transcoder, which
// cannot carry a name that is not UTF-8: such a file was never opened. This one stands in front
// of it and hands every path over as the program's own conversion makes it (ToPathBytes), so any
// name that a folder walk or the command line yields opens; reading and writing stay with the
// file manager of Xerces-C, which it owns.
class LXercesFileManager : public xercesc::XMLFileMgr {
public:
  explicit LXercesFileManager(xercesc::XMLFileMgr* file_manager);
  ~LXercesFileManager() override;

  xercesc::FileHandle fileOpen(const XMLCh* path, bool to_write,
                               xercesc::MemoryManager* manager) override;
  xercesc::FileHandle fileOpen(const char* path, bool to_write,
                               xercesc::MemoryManager* manager) override;
  xercesc::FileHandle openStdIn(xercesc::MemoryManager* manager) override;
  void fileClose(xercesc::FileHandle file, xercesc::MemoryManager* manager) override;
  void fileReset(xercesc::FileHandle file, xercesc::MemoryManager* manager) override;
  XMLFilePos curPos(xercesc::FileHandle file, xercesc::MemoryManager* manager) override;
  XMLFilePos fileSize(xercesc::FileHandle file, xercesc::MemoryManager* manager) override;
  XMLSize_t fileRead(xercesc::FileHandle file, XMLSize_t byte_count, XMLByte* buffer,
                     xercesc::MemoryManager* manager) override;
  void fileWrite(xercesc::FileHandle file, XMLSize_t byte_count, const XMLByte* buffer,
                 xercesc::MemoryManager* manager) override;
  // The path completed with the current folder, "." and ".." steps taken (the file need not
  // exist).
  XMLCh* getFullPath(const XMLCh* source_path, xercesc::MemoryManager* manager) override;
  XMLCh* getCurrentDirectory(xercesc::MemoryManager* manager) override;
  bool isRelative(const XMLCh* path, xercesc::MemoryManager* manager) override;

private:
  xercesc::XMLFileMgr* file_manager;
};

} // namespace zantor
