// The main window "Kova for Remedy": the device list, the placement buttons, the server fields
// and the preference controls; its buttons and combo boxes come back as commands.
#pragma once

#include <memory>
#include <string>

#include "ports/commands.h"
#include "ports/main_window_view.h"

class QButtonGroup;
class QComboBox;
class QDialog;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace kova {

class CQtMainWindow : public IDeviceListView,
                      public IServerFieldsView,
                      public IPreferencesView,
                      public IWindowView {
  public:
    CQtMainWindow();
    ~CQtMainWindow() override;
    CQtMainWindow(const CQtMainWindow&) = delete;
    CQtMainWindow& operator=(const CQtMainWindow&) = delete;

    // Where commands go from now on; none: the buttons do nothing, Esc and the close box hide.
    void SetCommandTarget(ICommandTarget* target) { m_pTarget = target; }
    // The window itself, for pictures and tests.
    QDialog& Widget();

    // For a desktop without a system tray, before the window is first shown: the tray's menu
    // as the "Kova" menu of a menu bar, a minimise box, and hiding (Close, Cancel, Esc, the
    // close box) minimises instead, for the window is then the one way back into the program.
    void StandInForTray(QMenu& trayMenu);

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

  private:
    class CWindow;
    void Command(int commandId, int notification);
    void BuildControls();

    ICommandTarget* m_pTarget = nullptr;
    std::unique_ptr<CWindow> m_dialog;
    QTreeWidget* m_devices = nullptr;
    QButtonGroup* m_placement = nullptr;
    QLineEdit* m_host = nullptr;
    QLineEdit* m_port = nullptr;
    QPushButton* m_connect = nullptr;
    QComboBox* m_loggingLevel = nullptr;
    QComboBox* m_clientType = nullptr;
    bool m_bPlaced = false;
    bool m_bStandsInForTray = false;
};

}  // namespace kova
