// How long the server process runs: while any object it handed out lives or a client holds the
// server locked. COM's own count of the server process is used, since its falling to zero also
// stops the class objects answering new activations, which then start a new server instead of
// reaching this one as it ends; the message loop is told to end.
#pragma once

#include <windows.h>

#include <objbase.h>

namespace kova {

class CServerLifetime {
  public:
    CServerLifetime() : m_thread(::GetCurrentThreadId()) {}
    CServerLifetime(const CServerLifetime&) = delete;
    CServerLifetime& operator=(const CServerLifetime&) = delete;

    void Hold() { ::CoAddRefServerProcess(); }
    void Release() {
        if (::CoReleaseServerProcess() == 0) {
            ::PostThreadMessageW(m_thread, WM_QUIT, 0, 0);
        }
    }

  private:
    DWORD m_thread;
};

}  // namespace kova
