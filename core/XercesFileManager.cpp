#include "core/XercesFileManager.h"

#include "platform/Paths.h"
#include "platform/Text.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

namespace zantor {

using namespace xercesc;

LXercesFileManager::LXercesFileManager(XMLFileMgr* file_manager) : file_manager_(file_manager) {}

LXercesFileManager::~LXercesFileManager() {
  delete file_manager_;
}

FileHandle LXercesFileManager::fileOpen(const XMLCh* path, bool to_write, MemoryManager* manager) {
  return file_manager_->fileOpen(ToPathBytes(TextOf(path)).c_str(), to_write, manager);
}

FileHandle LXercesFileManager::fileOpen(const char* path, bool to_write, MemoryManager* manager) {
  return file_manager_->fileOpen(path, to_write, manager);
}

FileHandle LXercesFileManager::openStdIn(MemoryManager* manager) {
  return file_manager_->openStdIn(manager);
}

void LXercesFileManager::fileClose(FileHandle file, MemoryManager* manager) {
  file_manager_->fileClose(file, manager);
}

void LXercesFileManager::fileReset(FileHandle file, MemoryManager* manager) {
  file_manager_->fileReset(file, manager);
}

XMLFilePos LXercesFileManager::curPos(FileHandle file, MemoryManager* manager) {
  return file_manager_->curPos(file, manager);
}

XMLFilePos LXercesFileManager::fileSize(FileHandle file, MemoryManager* manager) {
  return file_manager_->fileSize(file, manager);
}

XMLSize_t LXercesFileManager::fileRead(FileHandle file, XMLSize_t byte_count, XMLByte* buffer,
                                       MemoryManager* manager) {
  return file_manager_->fileRead(file, byte_count, buffer, manager);
}

void LXercesFileManager::fileWrite(FileHandle file, XMLSize_t byte_count, const XMLByte* buffer,
                                   MemoryManager* manager) {
  file_manager_->fileWrite(file, byte_count, buffer, manager);
}

XMLCh* LXercesFileManager::getFullPath(const XMLCh* source_path, MemoryManager* manager) {
  XMLCh* path = XMLString::replicate(CompletePath(TextOf(source_path)).c_str(), manager);
  XMLPlatformUtils::removeDotSlash(path, manager);
  XMLPlatformUtils::removeDotDotSlash(path, manager);
  return path;
}

XMLCh* LXercesFileManager::getCurrentDirectory(MemoryManager* manager) {
  return XMLString::replicate(CurrentDirectory().c_str(), manager);
}

bool LXercesFileManager::isRelative(const XMLCh* path, MemoryManager* manager) {
  return file_manager_->isRelative(path, manager);
}

} // namespace zantor
