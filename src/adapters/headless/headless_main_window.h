// CHeadlessMainWindow: the main window's controls as state; showing the window writes them
// to standard output, one "label: value" a line.
#pragma once

#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "ports/main_window_view.h"

namespace kova {

// Starts as the window does: hidden, no rows, empty fields, "&Connect", nothing selected,
// client type disabled. Rows outside the list read as empty and unticked; writes to them do
// nothing; a selection outside the choices selects none (-1). Main thread only.
class CHeadlessMainWindow : public IDeviceListView,
                            public IServerFieldsView,
                            public IPreferencesView,
                            public IWindowView {
  public:
    explicit CHeadlessMainWindow(std::ostream& out = std::cout) : m_out(out) {}

    void ClearDevices() override;
    void AddDevice(const std::string& text) override;
    int DeviceCount() const override;
    std::string DeviceText(int row) const override;
    bool IsDeviceChecked(int row) const override;
    void SetDeviceChecked(int row, bool checked) override;
    void SetDeviceStatus(int row, const std::string& status) override;
    std::string DeviceStatus(int row) const;
    // The first row showing exactly text; -1 when none does.
    int FindDevice(const std::string& text) const;

    void SetHostText(const std::string& text) override { m_strHost = text; }
    std::string HostText() const override { return m_strHost; }
    void SetPortText(const std::string& text) override { m_strPort = text; }
    std::string PortText() const override { return m_strPort; }
    void SetConnectText(const std::string& text) override { m_strConnect = text; }
    std::string ConnectText() const override { return m_strConnect; }

    void SelectPlacement(int placement) override;
    int SelectedPlacement() const override { return m_nPlacement; }
    void SelectLoggingLevel(int level) override;
    int SelectedLoggingLevel() const override { return m_nLoggingLevel; }
    void SelectClientType(int clientType) override;
    int SelectedClientType() const override { return m_nClientType; }
    void EnableClientType(bool enabled) override { m_bClientTypeEnabled = enabled; }
    bool IsClientTypeEnabled() const { return m_bClientTypeEnabled; }

    // Showing writes the controls, so that "Open" answers with what the window would show.
    void ShowWindow() override;
    void HideWindow() override { m_bVisible = false; }
    bool IsWindowVisible() const override { return m_bVisible; }

    void WriteControls(std::ostream& out) const;

  private:
    struct Row {
        std::string m_strText;
        bool m_bChecked = false;
        std::string m_strStatus;
    };
    const Row* RowAt(int row) const;

    std::ostream& m_out;
    std::vector<Row> m_rows;
    std::string m_strHost;
    std::string m_strPort;
    std::string m_strConnect = "&Connect";
    int m_nPlacement = -1;
    int m_nLoggingLevel = -1;
    int m_nClientType = -1;
    bool m_bClientTypeEnabled = false;
    bool m_bVisible = false;
};

}  // namespace kova
