#pragma once

namespace zantor {

// Installs the built-in implementations of the outside components with the class factory. Called
// once at start-up; the registry file may still mark a class as not installed or name another
// server for it.
void RegisterOutsideComponents();

} // namespace zantor
