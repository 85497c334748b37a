// The main window's controls, by role: the device list, the server fields with the connect
// button, the preference controls, and the window itself. Main thread only.
#pragma once

#include <string>

namespace kova {

// "Telephony Devices": rows with a check box, the device text and a "Status" column.
class IDeviceListView {
  public:
    virtual ~IDeviceListView() = default;
    virtual void ClearDevices() = 0;
    // Appends a row (unticked, empty status).
    virtual void AddDevice(const std::string& text) = 0;
    virtual int DeviceCount() const = 0;
    virtual std::string DeviceText(int row) const = 0;
    virtual bool IsDeviceChecked(int row) const = 0;
    virtual void SetDeviceChecked(int row, bool checked) = 0;
    virtual void SetDeviceStatus(int row, const std::string& status) = 0;
};

// "Kova Server Hostname / IP address", "Port" and the "&Connect" / "Disconnect" button.
class IServerFieldsView {
  public:
    virtual ~IServerFieldsView() = default;
    virtual void SetHostText(const std::string& text) = 0;
    virtual std::string HostText() const = 0;
    virtual void SetPortText(const std::string& text) = 0;
    virtual std::string PortText() const = 0;
    virtual void SetConnectText(const std::string& text) = 0;
    virtual std::string ConnectText() const = 0;
};

// "Dial Window Placement" (0-4, -1 when none is ticked), "Logging Level" (0 Minimal, 1 Full)
// and "Remedy Client Type" (0 Thick, 1 Thin); a selection of -1 means none.
class IPreferencesView {
  public:
    virtual ~IPreferencesView() = default;
    virtual void SelectPlacement(int placement) = 0;
    virtual int SelectedPlacement() const = 0;
    virtual void SelectLoggingLevel(int level) = 0;
    virtual int SelectedLoggingLevel() const = 0;
    virtual void SelectClientType(int clientType) = 0;
    virtual int SelectedClientType() const = 0;
    virtual void EnableClientType(bool enabled) = 0;
};

// The main window as a whole: it starts hidden; hiding never ends the program.
class IWindowView {
  public:
    virtual ~IWindowView() = default;
    virtual void ShowWindow() = 0;  // show, restore, bring to the front
    virtual void HideWindow() = 0;
    virtual bool IsWindowVisible() const = 0;
};

}  // namespace kova
