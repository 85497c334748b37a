// How long the server process runs: while any object it handed out lives or a client holds the
// server locked. COM's own count of the server process is used, since its falling to zero also
// stops the class objects answering new activations, which then start a new server instead of
// reaching this one as it ends; the message loop is told to end.
#pragma once

#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <string>
#include <utility>

namespace kova {

class CServerLifetime {
  public:
    // callCountFile: where the number of automation calls served so far is kept, rewritten at
    // each call (for a benchmark's count of a pop's round trips); none: not counted.
    explicit CServerLifetime(std::wstring callCountFile = std::wstring())
        : m_thread(::GetCurrentThreadId()), m_callCountFile(std::move(callCountFile)) {}
    CServerLifetime(const CServerLifetime&) = delete;
    CServerLifetime& operator=(const CServerLifetime&) = delete;

    void Hold() { ::CoAddRefServerProcess(); }
    void Release() {
        if (::CoReleaseServerProcess() == 0) {
            ::PostThreadMessageW(m_thread, WM_QUIT, 0, 0);
        }
    }

    // A call reached an object by name (GetIDsOfNames) or ran (Invoke). Main thread only.
    void CountCall() {
        if (m_callCountFile.empty()) {
            return;
        }
        ++m_nCalls;
        if (FILE* file = ::_wfopen(m_callCountFile.c_str(), L"w")) {
            std::fprintf(file, "%ld\n", m_nCalls);
            std::fclose(file);
        }
    }

  private:
    DWORD m_thread;
    std::wstring m_callCountFile;
    long m_nCalls = 0;
};

}  // namespace kova
