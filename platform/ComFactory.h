#pragma once

#include "platform/ComObject.h"

#include <string>
#include <string_view>
#include <vector>

// Creation of outside components by class identifier, as a COM client does it. A class is
// available when a creator has been registered for it; creation of any other class fails.
//
// The registry can change that, as on the original platform: the key
// HKEY_CURRENT_USER\Software\Classes\CLSID\{class}\LocalServer32 (InprocServer32 for an
// in-process class) with an empty default value marks the class as not installed; a
// LocalServer32 that holds a command line has that program started as the class's server
// instead of the built-in one.
namespace zantor {

class LRegistryKey;

using LComCreator = LComRef<LComObject> (*)();
// A creator of a class served by a local server process; `server_command` is the server's
// program and arguments, empty for the class's built-in server.
using LComServerCreator =
    LComRef<LComObject> (*)(const std::vector<std::u16string>& server_command);

// Installs the built-in implementation of a class ("{533BAC07-...}" form, compared without
// regard to case); a later registration replaces an earlier one.
void RegisterComClass(std::u16string_view class_id, LComCreator creator);
// The same for a class served by a local server process.
void RegisterComLocalServer(std::u16string_view class_id, LComServerCreator creator);

// A new object of the class, or nothing when the class is not installed or its creation failed.
LComRef<LComObject> CreateComObject(std::u16string_view class_id);

enum class LComInstallation { kBuiltIn, kNotInstalled, kServerCommand };

// What a class's server key (null: absent) says; for kServerCommand `command` is the program
// and its arguments, split as the original platform splits a command line.
LComInstallation ReadComInstallation(const LRegistryKey* server_key, bool local_server,
                                     std::vector<std::u16string>& command);

} // namespace zantor
