/*
 * Wraps a Xerces-C file manager that it owns and deletes on destruction. Handles, reads, writes,
 * positions and the relative-path test go to that manager unchanged. Opening by a UTF-16 path
 * converts the path with the program's own conversion, and the full path and current directory
 * come from the program's path functions. Each returned path is allocated with the given memory
 * manager.
 */
#include "core/XercesFileManager.h"

#include "platform/Paths.h"
#include "platform/Text.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

namespace zantor {

using namespace xercesc;

LXercesFileManager::LXercesFileManager(XMLFileMgr* file_manager) : file_manager(file_manager) {}

LXercesFileManager::~LXercesFileManager() {
  delete file_manager;
}

FileHandle LXercesFileManager::fileOpen(const XMLCh* path, bool to_write, MemoryManager* manager) {
  // The converted byte string is a temporary that lives until the end of this full expression, so
  // the name stays valid for the whole fileOpen call.
  return file_manager->fileOpen(ToPathBytes(TextOf(path)).c_str(), to_write, manager);
}

FileHandle LXercesFileManager::fileOpen(const char* path, bool to_write, MemoryManager* manager) {
  return file_manager->fileOpen(path, to_write, manager);
}

FileHandle LXercesFileManager::openStdIn(MemoryManager* manager) {
  return file_manager->openStdIn(manager);
}

void LXercesFileManager::fileClose(FileHandle file, MemoryManager* manager) {
  file_manager->fileClose(file, manager);
}

void LXercesFileManager::fileReset(FileHandle file, MemoryManager* manager) {
  file_manager->fileReset(file, manager);
}

XMLFilePos LXercesFileManager::curPos(FileHandle file, MemoryManager* manager) {
  return file_manager->curPos(file, manager);
}

XMLFilePos LXercesFileManager::fileSize(FileHandle file, MemoryManager* manager) {
  return file_manager->fileSize(file, manager);
}

XMLSize_t LXercesFileManager::fileRead(FileHandle file, XMLSize_t byte_count, XMLByte* buffer,
                                       MemoryManager* manager) {
  return file_manager->fileRead(file, byte_count, buffer, manager);
}

void LXercesFileManager::fileWrite(FileHandle file, XMLSize_t byte_count, const XMLByte* buffer,
                                   MemoryManager* manager) {
  file_manager->fileWrite(file, byte_count, buffer, manager);
}

XMLCh* LXercesFileManager::getFullPath(const XMLCh* source_path, MemoryManager* manager) {
  // Completing the path first makes it absolute; the two removals then edit the copy in place,
  // e.g. "/a/./b/../c" becomes "/a/c".
  XMLCh* path = XMLString::replicate(CompletePath(TextOf(source_path)).c_str(), manager);
  XMLPlatformUtils::removeDotSlash(path, manager);
  XMLPlatformUtils::removeDotDotSlash(path, manager);
  return path;
}

XMLCh* LXercesFileManager::getCurrentDirectory(MemoryManager* manager) {
  return XMLString::replicate(CurrentDirectory().c_str(), manager);
}

bool LXercesFileManager::isRelative(const XMLCh* path, MemoryManager* manager) {
  return file_manager->isRelative(path, manager);
}

} // namespace zantor
