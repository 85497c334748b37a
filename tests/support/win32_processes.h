// The processes that run a program, found by its file name in the system's process list.
#pragma once

#include <windows.h>

#include <tlhelp32.h>

#include <cwchar>
#include <set>

namespace kova::test {

// Their ids; the file name is compared without regard to case.
inline std::set<DWORD> ProcessesNamed(const wchar_t* fileName) {
    std::set<DWORD> found;
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return found;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
         more = ::Process32NextW(snapshot, &entry)) {
        if (::_wcsicmp(entry.szExeFile, fileName) == 0) {
            found.insert(entry.th32ProcessID);
        }
    }
    ::CloseHandle(snapshot);
    return found;
}

}  // namespace kova::test
