#pragma once

#include <string>
#include <string_view>

// Path services of the operating system. Paths are "/"-separated; a backslash is an ordinary
// character of a Linux file name.
namespace zantor {

// Not relative: the empty text, a text that begins with "/", and an http:, https: or ftp:
// address that is longer than its scheme. Everything else is relative.
bool IsRelativePath(std::u16string_view path);

// The current directory, empty when it cannot be had.
std::u16string CurrentDirectory();

// The current directory, "/" and the path, for a relative path; otherwise the path unchanged.
std::u16string CompletePath(std::u16string_view path);

// The path (completed with the current directory when relative) names an existing file or
// directory.
bool PathExists(std::u16string_view path);

// The extension test shared by the engines and the entry point: the text after the last "."
// of the path, which must not be its first character, equals `extension` without regard to case.
bool HasExtension(std::u16string_view path, std::u16string_view extension);

// The file is a schema or DTD by its name: extension "xsd" or "dtd".
bool IsSchemaFileName(std::u16string_view path);

// The folder part of a path up to and without its last "/" (empty when there is none), and the
// part after it.
std::u16string FolderOf(std::u16string_view path);
std::u16string FileNameOf(std::u16string_view path);

// The path with a ":" scheme of a network address (http, https, ftp), compared without regard to
// case. The program never fetches such a resource.
bool IsNetworkAddress(std::u16string_view path);

// The text begins with a URI scheme of two characters or more and a ":" ("file:", "http:").
bool HasUriScheme(std::u16string_view text);

// The file: URI of a local path (completed with the current folder when relative): the bytes of
// the path (ToPathBytes) that a URI path cannot carry as they are percent-encoded, so a space,
// "%", "#", "?", a non-ASCII letter or a byte of a name that is not UTF-8 stays part of the name.
std::u16string FileUriOf(std::u16string_view path);

// The local path that a file: URI names (no host, or "localhost"), its percent escapes decoded
// as bytes of the path; a text without a scheme is a path already. Empty for any other address.
std::u16string LocalPathOfUri(std::u16string_view uri);

} // namespace zantor

namespace zantor {

// The folder that holds the running program (where its companion files are installed).
std::u16string ExecutableDirectory();

// A program can be started by this name: a name with a "/" names an executable file, a bare name
// is found as one in a folder of $PATH, where the process starters look for it.
bool IsRunnableProgram(std::u16string_view program);

} // namespace zantor
