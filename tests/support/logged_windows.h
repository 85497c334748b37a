// Stand-ins for the windows a test does not look at: each writes that the window "is not
// available in this build" when the core opens it, and answers at once as a window that closes.
#pragma once

#include <string>

#include "ports/about_view.h"
#include "ports/settings_view.h"
#include "ports/simulator_view.h"
#include "ports/softphone_view.h"

namespace kova {

// "<place>. <window> is not available in this build" in the diagnostic log.
void LogNotInThisBuild(const std::string& place, const std::string& window);

// No window opens; the softphone takes itself as open, so a later "Softphone" focuses it and
// logs again. What it would show goes nowhere and it is handed no presses.
class CLoggedSoftphoneView : public ISoftphoneView {
  public:
    void OpenWindow(ISoftphoneButtons&) override { LogAbsent(); }
    void CloseWindow() override {}
    void SetTopmost() override {}
    void FocusWindow() override { LogAbsent(); }

    void SetDestinationText(const std::string&) override {}
    std::string DestinationText() const override { return std::string(); }
    void SelectDestination() override {}
    std::string UserDataText() const override { return std::string(); }
    void SetDialText(const std::string&) override {}
    std::string DialText() const override { return std::string(); }
    void SetStatusText(const std::string&) override {}
    void SetUserDataLine(const std::string&) override {}

    void AddCallRow(const std::string&) override {}
    void RemoveCallRow(int) override {}
    int CallRowCount() const override { return 0; }
    std::string CallRowText(int) const override { return std::string(); }
    int SelectedCallRow() const override { return -1; }

  private:
    static void LogAbsent();
};

// Closed by its close box as soon as it opens.
class CLoggedSimulatorView : public ISimulatorView {
  public:
    void OpenWindow(ISimulatorButtons& buttons) override;
    void CloseWindow() override {}
    std::string FieldText(int) const override { return std::string(); }
};

// Cancelled as soon as it is shown.
class CLoggedSettingsView : public ISettingsView {
  public:
    void OpenWindow(ISettingsButtons& buttons) override;
    void ShowWindow() override;
    void CloseWindow() override { m_pButtons = nullptr; }
    void AddPopType(const std::string&) override {}
    void SelectPopType(int) override {}
    int SelectedPopType() const override { return -1; }
    void SetFieldText(int, const std::string&) override {}
    void EnableSimulator(bool) override {}

  private:
    ISettingsButtons* m_pButtons = nullptr;
};

// Closed by "&Close" as soon as it opens.
class CLoggedAboutView : public IAboutView {
  public:
    void OpenWindow(IAboutButtons& buttons, const std::string&, const std::string&) override;
    void SetLinkVisited() override {}
    void CloseWindow() override {}
};

}  // namespace kova
