// CHeadlessSettings: "Kova for Remedy Settings" as state, chosen in and pressed by the console,
// with its controls written one "label: value" a line.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "ports/settings_view.h"

namespace kova {

// Main thread only.
class CHeadlessSettings : public ISettingsView {
  public:
    // With announce, showing and closing the dialog write it there, as a person sees it.
    explicit CHeadlessSettings(std::ostream* announce = nullptr) : m_pAnnounce(announce) {}

    void OpenWindow(ISettingsButtons& buttons) override;
    void ShowWindow() override;
    void CloseWindow() override;
    void AddPopType(const std::string& text) override { m_popTypes.push_back(text); }
    void SelectPopType(int index) override;
    int SelectedPopType() const override { return m_nSelected; }
    void SetFieldText(int fieldId, const std::string& text) override { m_fields[fieldId] = text; }
    void EnableSimulator(bool enabled) override { m_bSimulatorEnabled = enabled; }

    bool IsOpen() const { return m_pButtons != nullptr; }
    bool IsSimulatorEnabled() const { return m_bSimulatorEnabled; }
    // A read-only field's text as shown, empty when it was never set.
    std::string FieldText(int fieldId) const {
        const auto found = m_fields.find(fieldId);
        return found != m_fields.end() ? found->second : std::string();
    }
    // Chooses the entry whose text is typed (case ignored); false when the dialog is closed or
    // has no such entry.
    bool ChoosePopType(const std::string& typed);
    // Presses a button of the open dialog; false when it is closed or the button is disabled.
    bool Press(int buttonId);

    void WriteControls(std::ostream& out) const;

  private:
    std::ostream* m_pAnnounce;
    ISettingsButtons* m_pButtons = nullptr;
    std::vector<std::string> m_popTypes;
    int m_nSelected = -1;
    std::map<int, std::string> m_fields;
    bool m_bSimulatorEnabled = false;
};

}  // namespace kova
