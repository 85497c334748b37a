// A dialog made from a template in the program's resources, modeless (a window the agent works
// in beside the others) or modal (a question the caller waits on). The control texts are read
// and written in UTF-8. Main thread only.
#pragma once

#include <windows.h>

#include <string>

namespace kova {

class CWin32Dialog {
  public:
    CWin32Dialog() = default;
    virtual ~CWin32Dialog();
    CWin32Dialog(const CWin32Dialog&) = delete;
    CWin32Dialog& operator=(const CWin32Dialog&) = delete;

    // The dialog's window while it exists, else none.
    HWND Window() const { return m_window; }

  protected:
    // Makes the modeless dialog of template templateId over owner (none: no owner), not yet
    // shown unless the template says WS_VISIBLE; false when it cannot be made. Replaces the
    // dialog this object held.
    bool CreateModeless(int templateId, HWND owner);
    // Runs the modal dialog of that template until EndModal; its end code, or -1 when it
    // could not be made.
    INT_PTR RunModal(int templateId, HWND owner);
    void EndModal(INT_PTR code);
    // Destroys the modeless dialog; nothing when there is none.
    void DestroyDialog();

    // What the dialog's procedure answers; the default lets the dialog manager handle it.
    // WM_INITDIALOG comes here too, with the window already known.
    virtual INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // After WM_NCDESTROY, when the window is gone.
    virtual void OnDestroyed() {}

    HWND Control(int controlId) const;
    void SetControlText(int controlId, const std::string& text) const;
    std::string ControlText(int controlId) const;

  private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
};

// The text of any window as UTF-8, and set from UTF-8.
std::string WindowTextOf(HWND window);
void SetWindowTextOf(HWND window, const std::string& text);

}  // namespace kova
