// A scripted stand-in of the CSE HTML Validator engine library for the engine's odd cases. It
// exports only what the engine calls (less when built with ZANTOR_FAKE_WITHOUT_GET_NEW_HANDLE or
// ZANTOR_FAKE_WITHOUT_GET_STRING), writes every call into a log and answers by the checked
// file's name:
//   every-type.html      four messages of types 1, 2, 4 and 7
//   no-message.html      a count of 0
//   negative-count.html  a count of -2
//   text-missing.html    one message whose text is a null pointer
#include "engines/CSEHTMLProtocol.h"

#include <cstdint>
#include <set>
#include <string>

namespace {

using namespace zantor::csehtml;
using Int = std::int32_t;

std::string call_log;
std::set<Int> live_handles;
Int last_handle = 0;
std::u16string checked_file;

void Log(const std::string& call) {
  call_log += call + "\n";
}

std::string Args(Int a, Int b) {
  return std::to_string(a) + "," + std::to_string(b);
}

std::string Args(Int a, Int b, Int c) {
  return Args(a, b) + "," + std::to_string(c);
}

std::string Args(Int a, Int b, Int c, Int d) {
  return Args(a, b, c) + "," + std::to_string(d);
}

bool FileIs(std::u16string_view name) {
  return checked_file.size() >= name.size() &&
         checked_file.compare(checked_file.size() - name.size(), name.size(), name) == 0;
}

} // namespace

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT const char* FakeCallLog() {
  return call_log.c_str();
}

FAKE_EXPORT Int FakeLiveHandleCount() {
  return static_cast<Int>(live_handles.size());
}

FAKE_EXPORT void FakeReset() {
  call_log.clear();
  live_handles.clear();
}

#ifndef ZANTOR_FAKE_WITHOUT_GET_NEW_HANDLE
FAKE_EXPORT Int CSEGetNewHandle(Int kind) {
  live_handles.insert(++last_handle);
  Log("CSEGetNewHandle(" + std::to_string(kind) + ")=" + std::to_string(last_handle));
  return last_handle;
}
#endif

FAKE_EXPORT Int CSEFreeHandle(Int handle, Int reserved) {
  Log("CSEFreeHandle(" + Args(handle, reserved) + ")");
  return live_handles.erase(handle) == 1 ? 1 : 0;
}

FAKE_EXPORT Int CSEHTMLConfiguration(Int window, Int configuration, Int mode) {
  Log("CSEHTMLConfiguration(" + Args(window, configuration, mode) + ")");
  return 1;
}

FAKE_EXPORT Int CSESetInteger(Int handle, Int option, Int value) {
  Log("CSESetInteger(" + Args(handle, option, value) + ")");
  return 1;
}

FAKE_EXPORT Int CSESetFlag(Int handle, Int option, Int value, Int index) {
  Log("CSESetFlag(" + Args(handle, option, value, index) + ")");
  return 1;
}

FAKE_EXPORT Int CSESetStringW(Int handle, Int option, const char16_t* text) {
  checked_file = text;
  Log("CSESetStringW(" + Args(handle, option) + ",text)");
  return 1;
}

FAKE_EXPORT Int CSERunJob(Int window, Int configuration, Int job, Int flags) {
  live_handles.insert(++last_handle);
  Log("CSERunJob(" + Args(window, configuration, job, flags) + ")=" + std::to_string(last_handle));
  return last_handle;
}

FAKE_EXPORT Int CSEGetIntegerEZ(Int handle, Int value) {
  Log("CSEGetIntegerEZ(" + Args(handle, value) + ")");
  if (FileIs(u"every-type.html")) {
    return 4;
  }
  if (FileIs(u"negative-count.html")) {
    return -2;
  }
  return FileIs(u"text-missing.html") ? 1 : 0;
}

#ifndef ZANTOR_FAKE_WITHOUT_GET_STRING
FAKE_EXPORT const char16_t* CSEGetString2W(Int handle, Int value, Int index) {
  Log("CSEGetString2W(" + Args(handle, value, index) + ")");
  static const char16_t* const texts[] = {u"first", u"second", u"third", u"fourth"};
  return FileIs(u"text-missing.html") ? nullptr : texts[(index - 1) % 4];
}
#endif

// Message i has the types error, warning, other and 7 (no type) in turn, line 10 * i and column i.
FAKE_EXPORT Int CSEGetInteger2EZ(Int handle, Int value, Int index) {
  Log("CSEGetInteger2EZ(" + Args(handle, value, index) + ")");
  static const Int types[] = {kErrorMessage, kWarningMessage, kOtherMessage, 7};
  switch (value) {
  case kMessageTypeValue:
    return types[(index - 1) % 4];
  case kMessageLineValue:
    return 10 * index;
  default:
    return index;
  }
}
