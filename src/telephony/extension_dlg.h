// CExtensionDlg: the rules around "Kova - Extension Selection": the devices of the main
// window's list, the preselection from [Extn] Device, asking again without a selection, and
// storing the chosen device.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/ini_file.h"
#include "ports/dialogs.h"
#include "ports/main_window_view.h"
#include "ports/message_boxes.h"

namespace kova {

// The entry a stored device preselects: the entry equal to prefix; else the first that begins
// with prefix, without regard to case, looking at the entries after the first and at the first
// one last. -1 when prefix is empty or nothing matches.
int FindPreselection(const std::vector<std::string>& entries, const std::string& prefix);

class CExtensionDlg {
  public:
    CExtensionDlg(IExtensionDialog& dialog, IMessageBoxes& boxes, const IDeviceListView& devices,
                  const CIniFile& ini);

    // Shows the dialog until "&Select" comes with a device or Cancel; the selected device
    // (also stored as [Extn] Device), or nothing for Cancel.
    std::optional<std::string> Run();

  private:
    IExtensionDialog& m_dialog;
    IMessageBoxes& m_boxes;
    const IDeviceListView& m_devices;
    const CIniFile& m_ini;
};

}  // namespace kova
