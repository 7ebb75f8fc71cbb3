/*
 * Handles paths and addresses: it tells network URLs and URI schemes apart from paths, converts
 * between paths and file: URIs by percent-encoding or decoding the path's bytes, completes
 * relative paths against the current folder, splits a path into folder and name, and finds the
 * program's own folder and whether a program name can be run. Path text becomes bytes through
 * ToPathBytes and back through FromPathBytes.
 */
#include "platform/Paths.h"

#include "platform/Text.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace zantor {

namespace {
constexpr std::u16string_view kNetworkSchemes[] = {u"http:", u"https:", u"ftp:"};
}

bool IsNetworkAddress(std::u16string_view path) {
  for (auto scheme : kNetworkSchemes) {
    // The text must go on past the scheme: "http:" alone is not a network address.
    if (path.size() > scheme.size() && StartsWithNoCase(path, scheme)) {
      return true;
    }
  }
  return false;
}

bool HasUriScheme(std::u16string_view text) {
  const auto colon = text.find(u':');
  // At least two characters must come before the colon, so a one-letter prefix such as "C:" is not
  // taken as a scheme.
  if (colon == std::u16string_view::npos || colon < 2) {
    return false;
  }
  for (std::size_t i = 0; i < colon; ++i) {
    const char16_t c = text[i];
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    // The first character must be a letter; later ones may also be digits, '+', '-' or '.'.
    if (!letter && (i == 0 || !((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'))) {
      return false;
    }
  }
  return true;
}

namespace {
// Characters that a URI path carries as they are.
bool IsUriPathCharacter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("-._~/!$&'()*+,;=:@").find(static_cast<char>(c)) !=
             std::string_view::npos;
}
} // namespace

std::u16string FileUriOf(std::u16string_view path) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::u16string uri = u"file://";
  // Each byte of the completed path is kept or written as %XX: a space, 0x20, gives "%20" (0x20 >>
  // 4 is 2, 0x20 & 15 is 0).
  for (const unsigned char c : ToPathBytes(CompletePath(path))) {
    if (IsUriPathCharacter(c)) {
      uri += static_cast<char16_t>(c);
    } else {
      uri += {u'%', static_cast<char16_t>(kHex[c >> 4]), static_cast<char16_t>(kHex[c & 15])};
    }
  }
  return uri;
}

std::u16string LocalPathOfUri(std::u16string_view uri) {
  if (!HasUriScheme(uri)) {
    return std::u16string(uri);
  }
  std::u16string_view rest;
  for (const std::u16string_view scheme : {u"file://localhost/", u"file:///", u"file:/"}) {
    if (StartsWithNoCase(uri, scheme) && !(scheme == u"file:/" && uri.starts_with(u"file://"))) {
      rest = uri.substr(scheme.size() - 1);
      break;
    }
  }
  if (rest.empty()) {
    return {};
  }
  // A query or fragment is not part of the path.
  rest = rest.substr(0, rest.find_first_of(u"?#"));
  std::string bytes;
  std::size_t plain = 0; // where the run of characters not yet converted starts
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // A '%' without two hex digits after it is kept as it stands. "/a%20b" gives "/a", the byte
    // 0x20, then "b"; decoded bytes such as %C3%A9 are joined raw and read back together by
    // FromPathBytes.
    if (rest[i] == u'%' && i + 2 < rest.size() && HexDigitValue(rest[i + 1]) >= 0 &&
        HexDigitValue(rest[i + 2]) >= 0) {
      bytes += ToPathBytes(rest.substr(plain, i - plain));
      bytes += static_cast<char>(HexDigitValue(rest[i + 1]) * 16 + HexDigitValue(rest[i + 2]));
      i += 2;
      plain = i + 1;
    }
  }
  bytes += ToPathBytes(rest.substr(plain));
  return FromPathBytes(bytes);
}

bool IsRelativePath(std::u16string_view path) {
  // An empty path is not relative, and neither is a network address.
  if (path.empty() || path.front() == u'/') {
    return false;
  }
  return !IsNetworkAddress(path);
}

std::u16string CurrentDirectory() {
  char buffer[PATH_MAX];
  // When the current folder cannot be read, the result is empty and CompletePath leaves the path
  // as it is.
  if (getcwd(buffer, sizeof buffer) == nullptr) {
    return {};
  }
  return FromPathBytes(buffer);
}

std::u16string CompletePath(std::u16string_view path) {
  if (!IsRelativePath(path)) {
    return std::u16string(path);
  }
  const std::u16string directory = CurrentDirectory();
  if (directory.empty()) {
    return std::u16string(path);
  }
  std::u16string completed = directory;
  if (completed.back() != u'/') {
    completed += u'/';
  }
  return completed.append(path);
}

bool PathExists(std::u16string_view path) {
  if (path.empty()) {
    return false;
  }
  struct stat info {};
  return ::stat(ToPathBytes(CompletePath(path)).c_str(), &info) == 0;
}

bool HasExtension(std::u16string_view path, std::u16string_view extension) {
  const auto dot = path.rfind(u'.');
  // A name that begins with its only dot, such as ".xsd", has no extension.
  if (dot == std::u16string_view::npos || dot == 0) {
    return false;
  }
  return EqualsNoCase(path.substr(dot + 1), extension);
}

bool IsSchemaFileName(std::u16string_view path) {
  return HasExtension(path, u"xsd") || HasExtension(path, u"dtd");
}

std::u16string FolderOf(std::u16string_view path) {
  const auto slash = path.rfind(u'/');
  // A path without a slash has no folder; "/a" gives an empty folder too, as the slash is at 0.
  return slash == std::u16string_view::npos ? std::u16string()
                                            : std::u16string(path.substr(0, slash));
}

std::u16string FileNameOf(std::u16string_view path) {
  const auto slash = path.rfind(u'/');
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

} // namespace zantor

namespace zantor {

std::u16string ExecutableDirectory() {
  char buffer[PATH_MAX];
  // readlink does not end the text with a null, so only `length` bytes are used; a failure or an
  // empty link gives an empty folder.
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) {
    return {};
  }
  return FolderOf(FromPathBytes(std::string_view(buffer, static_cast<std::size_t>(length))));
}

namespace {
bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}
} // namespace

bool IsRunnableProgram(std::u16string_view program) {
  const std::string name = ToPathBytes(program);
  // A name that holds a slash is checked where it points and not searched in the folders.
  if (name.empty() || name.find('/') != std::string::npos) {
    return !name.empty() && IsExecutableFile(name);
  }
  // Without $PATH, posix_spawnp searches the system's default folders.
  const char* search = std::getenv("PATH");
  const std::string_view folders = search != nullptr ? search : "/bin:/usr/bin";
  // Running up to and including the size makes a trailing colon count as an empty entry: "/bin:"
  // is searched as "/bin" and then ".".
  for (std::size_t start = 0; start <= folders.size();) {
    // The last entry has no colon after it; find then gives npos, and the minimum turns it into
    // the end of the text.
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string_view folder = folders.substr(start, end - start);
    // An empty entry stands for the current folder.
    if (IsExecutableFile((folder.empty() ? std::string(".") : std::string(folder)) + "/" + name)) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

} // namespace zantor
