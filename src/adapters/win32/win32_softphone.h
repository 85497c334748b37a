// "Softphone" on Win32: a modeless dialog from its template, made fresh on each opening. Its
// owner's controls wait while it is open, as they would under a modal one, but the main loop
// goes on, so that events, timers and the tray reach the client. Presses are handed on after
// the button's message returns, so that a presenter may close the window from one.
#pragma once

#include <windows.h>

#include <string>

#include "adapters/win32/win32_dialog.h"
#include "ports/softphone_view.h"

namespace kova {

// The template's resource id.
constexpr int kSoftphoneTemplate = 131;

class CWin32Softphone : public ISoftphoneView, private CWin32Dialog {
  public:
    // owner: the main window, which the softphone is centred over and stays above.
    explicit CWin32Softphone(HWND owner = nullptr) : m_owner(owner) {}
    ~CWin32Softphone() override;
    CWin32Softphone(const CWin32Softphone&) = delete;
    CWin32Softphone& operator=(const CWin32Softphone&) = delete;

    // For the next opening.
    void SetOwner(HWND owner) { m_owner = owner; }
    // The open window, or none; for pictures and tests.
    using CWin32Dialog::Window;

    void OpenWindow(ISoftphoneButtons& buttons) override;
    void CloseWindow() override;
    void SetTopmost() override;
    void FocusWindow() override;

    void SetDestinationText(const std::string& text) override;
    std::string DestinationText() const override;
    void SelectDestination() override;
    std::string UserDataText() const override;
    void SetDialText(const std::string& label) override;
    std::string DialText() const override;
    void SetStatusText(const std::string& text) override;
    void SetUserDataLine(const std::string& text) override;

    void AddCallRow(const std::string& text) override;
    void RemoveCallRow(int row) override;
    int CallRowCount() const override;
    std::string CallRowText(int row) const override;
    int SelectedCallRow() const override;

  private:
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroyed() override;
    // Centred over the owner, or over the work area when the owner is not shown; inside the
    // work area either way.
    void Place() const;
    // Gives the owner back its input, when this window took it.
    void ReleaseOwner();
    LRESULT SendToCalls(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    HWND m_owner;
    // The owner this window took the input of, kept apart from m_owner, which may change.
    HWND m_disabledOwner = nullptr;
    ISoftphoneButtons* m_pButtons = nullptr;
};

}  // namespace kova
