// Fakes of the settings dialog's and the About box's ports and of the opener: plain state that a
// test chooses in and presses, and reads back what the presenter showed and opened.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ports/about_view.h"
#include "ports/opener.h"
#include "ports/settings_view.h"

namespace kova::test {

class FakeOpener : public IOpener {
  public:
    void Open(const std::string& target) override { m_opened.push_back(target); }
    std::vector<std::string> m_opened;
};

// Opening resets every control, as a fresh dialog would.
class FakeSettingsView : public ISettingsView {
  public:
    void OpenWindow(ISettingsButtons& buttons) override {
        *this = FakeSettingsView();
        m_pButtons = &buttons;
    }
    void ShowWindow() override { m_bShown = true; }
    void CloseWindow() override { m_pButtons = nullptr; }
    void AddPopType(const std::string& text) override { m_popTypes.push_back(text); }
    void SelectPopType(int index) override { m_nSelected = index; }
    int SelectedPopType() const override { return m_nSelected; }
    void SetFieldText(int fieldId, const std::string& text) override { m_fields[fieldId] = text; }
    void EnableSimulator(bool enabled) override { m_bSimulatorEnabled = enabled; }

    // Presses a button; false when the dialog is closed.
    bool Press(int buttonId) {
        if (m_pButtons == nullptr) {
            return false;
        }
        m_pButtons->OnSettingsButton(buttonId);
        return true;
    }
    bool IsOpen() const { return m_pButtons != nullptr; }

    bool m_bShown = false;
    std::vector<std::string> m_popTypes;
    int m_nSelected = -1;
    // Only the fields the presenter wrote to.
    std::map<int, std::string> m_fields;
    bool m_bSimulatorEnabled = false;

  private:
    ISettingsButtons* m_pButtons = nullptr;
};

class FakeAboutView : public IAboutView {
  public:
    void OpenWindow(IAboutButtons& buttons, const std::string& productText,
                    const std::string& linkAddress) override {
        m_pButtons = &buttons;
        m_strText = productText;
        m_strLink = linkAddress;
        m_bLinkVisited = false;
        ++m_nOpenCount;
    }
    void SetLinkVisited() override { m_bLinkVisited = true; }
    void CloseWindow() override { m_pButtons = nullptr; }

    bool Press(int controlId) {
        if (m_pButtons == nullptr) {
            return false;
        }
        m_pButtons->OnAboutButton(controlId);
        return true;
    }
    bool IsOpen() const { return m_pButtons != nullptr; }

    std::string m_strText;
    std::string m_strLink;
    bool m_bLinkVisited = false;
    int m_nOpenCount = 0;

  private:
    IAboutButtons* m_pButtons = nullptr;
};

}  // namespace kova::test
