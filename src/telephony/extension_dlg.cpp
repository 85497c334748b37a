// The extension dialog's list, preselection and "&Select" rules.
#include "telephony/extension_dlg.h"

#include <cstddef>

#include "foundation/ascii_text.h"
#include "foundation/settings_keys.h"

namespace kova {

int FindPreselection(const std::vector<std::string>& entries, const std::string& prefix) {
    if (prefix.empty() || entries.empty()) {
        return -1;
    }
    // The stored device itself, when listed, rather than a longer one that begins with it.
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (entries[index] == prefix) {
            return static_cast<int>(index);
        }
    }
    // As a drop-down list searches from a start entry: the ones after it, then it.
    const std::size_t count = entries.size();
    for (std::size_t step = 1; step <= count; ++step) {
        const std::size_t index = step % count;
        if (StartsWithIgnoringAsciiCase(entries[index], prefix)) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

CExtensionDlg::CExtensionDlg(IExtensionDialog& dialog, IMessageBoxes& boxes,
                             const IDeviceListView& devices, const CIniFile& ini)
    : m_dialog(dialog), m_boxes(boxes), m_devices(devices), m_ini(ini) {}

std::optional<std::string> CExtensionDlg::Run() {
    std::vector<std::string> entries;
    const int rows = m_devices.DeviceCount();
    for (int row = 0; row < rows; ++row) {
        entries.push_back(m_devices.DeviceText(row));
    }
    int preselected = FindPreselection(entries, ReadSetting(m_ini, kDeviceSetting));

    const auto mustSelect = [this] {
        m_boxes.ShowBox("Kova Client", "You must select an extension", BoxIcon::Information,
                        BoxButtons::Ok);
    };
    for (;;) {
        const CExtensionChoice choice =
            m_dialog.RunExtensionSelection(entries, preselected, mustSelect);
        if (!choice.m_bSelect) {
            return std::nullopt;
        }
        if (choice.m_nSelected >= 0 &&
            static_cast<std::size_t>(choice.m_nSelected) < entries.size()) {
            const std::string& device = entries[static_cast<std::size_t>(choice.m_nSelected)];
            WriteSetting(m_ini, kDeviceSetting, device);
            return device;
        }
        mustSelect();
        // Shown again with the list focused and nothing selected.
        preselected = -1;
    }
}

}  // namespace kova
