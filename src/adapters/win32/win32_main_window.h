// The main window "Kova for Remedy" on Win32: a modeless dialog, made hidden and without an
// owner (the program starts in the tray), holding the device list, the placement buttons, the
// server fields and the preference controls. Its buttons and the agent's combo-box choices are
// reported as commands after the dialog's own message returns, so that a presenter may hide or
// destroy the window from them, and never inside the main loop's responsive wait. Main thread
// only.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "adapters/win32/win32_dialog.h"
#include "ports/commands.h"
#include "ports/main_window_view.h"

namespace kova {

class CWin32MainWindow : public CWin32Dialog,
                         public IDeviceListView,
                         public IServerFieldsView,
                         public IPreferencesView,
                         public IWindowView {
  public:
    // Throws std::runtime_error when the window cannot be made.
    CWin32MainWindow();
    ~CWin32MainWindow() override;

    // Where commands go from now on; none: the buttons do nothing, Esc and the close box hide.
    void SetCommandTarget(ICommandTarget* target) { m_pTarget = target; }
    // Called when Windows asks whether the session may end (after the main loop's responsive
    // wait, when one runs); the window answers yes.
    void SetSessionEndListener(std::function<void()> listener) {
        m_onSessionEnd = std::move(listener);
    }

    void ClearDevices() override;
    void AddDevice(const std::string& text) override;
    int DeviceCount() const override;
    std::string DeviceText(int row) const override;
    bool IsDeviceChecked(int row) const override;
    void SetDeviceChecked(int row, bool checked) override;
    void SetDeviceStatus(int row, const std::string& status) override;

    void SetHostText(const std::string& text) override;
    std::string HostText() const override;
    void SetPortText(const std::string& text) override;
    std::string PortText() const override;
    void SetConnectText(const std::string& text) override;
    std::string ConnectText() const override;

    void SelectPlacement(int placement) override;
    int SelectedPlacement() const override;
    void SelectLoggingLevel(int level) override;
    int SelectedLoggingLevel() const override;
    void SelectClientType(int clientType) override;
    int SelectedClientType() const override;
    void EnableClientType(bool enabled) override;

    void ShowWindow() override;
    void HideWindow() override;
    bool IsWindowVisible() const override;

  protected:
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void SetUpControls();
    // The command a WM_COMMAND stands for is queued for the target; others are dropped.
    void QueueCommand(int controlId, int notification);
    void DeliverCommand(int commandId, int notification);
    bool IsRow(int row) const;
    void SelectInCombo(int comboId, int index);
    int SelectedInCombo(int comboId) const;
    void CentreOnWorkArea();

    ICommandTarget* m_pTarget = nullptr;
    std::function<void()> m_onSessionEnd;
    bool m_bPlaced = false;
};

}  // namespace kova
