// The server's entries in the current user's classes: the programmatic identifier
// "Remedy.User" naming our class id, the class id's local server (this program's path and the
// options it is started with), and the automation interfaces the clients ask for, marshalled
// as plain IDispatch across processes.
#pragma once

#include <windows.h>

#include <string>

namespace kova {

extern const CLSID kStandinClassId;

// False with the failing step in error.
bool RegisterServer(const std::wstring& commandLine, std::string& error);
// Removes every entry RegisterServer makes; entries already gone are no failure.
bool UnregisterServer(std::string& error);

}  // namespace kova
