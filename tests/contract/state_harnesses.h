// Harnesses shared by the adapters that keep a window as plain state (the headless one and the
// fakes): what the agent sees is read from that state, and typing or ticking sets it, as the
// headless console does.
#pragma once

#include <string>
#include <vector>

#include "ports/main_window_view.h"
#include "ports/tray_icon.h"

namespace kova::contract {

// MainWindow offers DeviceStatus(row) and IsClientTypeEnabled() besides the four views.
template <class MainWindow>
class StateMainWindowHarness {
  public:
    IDeviceListView& Devices() { return m_window; }
    IServerFieldsView& Server() { return m_window; }
    IPreferencesView& Preferences() { return m_window; }
    IWindowView& Window() { return m_window; }
    std::string DeviceStatusShown(int row) const { return m_window.DeviceStatus(row); }
    bool IsClientTypeEnabledShown() const { return m_window.IsClientTypeEnabled(); }
    void TickDevice(int row, bool ticked) { m_window.SetDeviceChecked(row, ticked); }
    void TypeHost(const std::string& text) { m_window.SetHostText(text); }
    void TypePort(const std::string& text) { m_window.SetPortText(text); }

  protected:
    // The window is the derived harness's, which may construct it with its own arguments.
    explicit StateMainWindowHarness(MainWindow& window) : m_window(window) {}

  private:
    MainWindow& m_window;
};

// TrayIcon offers IsShown(), ShownIcon(), ShownTip(), Menu() and MenuDefault().
template <class TrayIcon>
class StateTrayHarness {
  public:
    ITrayIcon& Tray() { return m_tray; }
    bool DesktopHasTray() const { return true; }
    bool IsIconShown() const { return m_tray.IsShown(); }
    int IconShown() const { return m_tray.ShownIcon(); }
    std::string TipShown() const { return m_tray.ShownTip(); }
    std::vector<std::string> MenuTextsShown() const {
        std::vector<std::string> texts;
        for (const CMenuItem& item : m_tray.Menu()) {
            texts.push_back(item.m_strText);
        }
        return texts;
    }
    std::string DefaultItemShown() const {
        const std::vector<CMenuItem> menu = m_tray.Menu();
        const int index = m_tray.MenuDefault();
        const bool inMenu = index >= 0 && index < static_cast<int>(menu.size());
        return inMenu ? menu[static_cast<std::size_t>(index)].m_strText : std::string();
    }

  private:
    TrayIcon m_tray;
};

}  // namespace kova::contract
