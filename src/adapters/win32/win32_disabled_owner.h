// Keeps a dialog's owner disabled while the dialog is open, as a modal dialog does, without a
// modal loop of its own: the agent works in the dialog, the caller goes back to its loop.
#pragma once

#include <windows.h>

namespace kova {

class CDisabledOwner {
  public:
    CDisabledOwner() = default;
    ~CDisabledOwner() { Release(); }
    CDisabledOwner(const CDisabledOwner&) = delete;
    CDisabledOwner& operator=(const CDisabledOwner&) = delete;

    // Disables owner (none: nothing), after giving back the one held before.
    void Hold(HWND owner);
    // Enables the held owner again, unless it was disabled already when it was taken (a modal
    // dialog over it still holds it).
    void Release();

  private:
    HWND m_owner = nullptr;
};

}  // namespace kova
