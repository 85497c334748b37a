// CHeadlessSoftphone: the "Softphone" window as state, pressed and typed into by the console,
// with its controls written one "label: value" a line; and the headless clipboard, which is
// always empty.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ports/clipboard.h"
#include "ports/softphone_view.h"

namespace kova {

// There is no clipboard without a desktop.
class CHeadlessClipboard : public IClipboard {
  public:
    std::optional<std::string> GetText() override { return std::nullopt; }
};

// Main thread only.
class CHeadlessSoftphone : public ISoftphoneView {
  public:
    void OpenWindow(ISoftphoneButtons& buttons) override;
    void CloseWindow() override;
    void SetTopmost() override { m_bTopmost = true; }
    void FocusWindow() override { ++m_nFocusCount; }

    void SetDestinationText(const std::string& text) override { m_strDestination = text; }
    std::string DestinationText() const override { return m_strDestination; }
    void SelectDestination() override { m_bDestinationSelected = true; }
    std::string UserDataText() const override { return m_strUserData; }
    void SetDialText(const std::string& label) override { m_strDial = label; }
    std::string DialText() const override { return m_strDial; }
    void SetStatusText(const std::string& text) override { m_strStatus = text; }
    void SetUserDataLine(const std::string& text) override { m_strUserDataLine = text; }

    void AddCallRow(const std::string& text) override;
    void RemoveCallRow(int row) override;
    int CallRowCount() const override { return static_cast<int>(m_rows.size()); }
    std::string CallRowText(int row) const override;
    int SelectedCallRow() const override { return m_nSelected; }

    // What the agent does: typing replaces a field's text; selecting a row outside the list
    // selects none. Each is false (nothing changes) while the window is closed.
    bool IsOpen() const { return m_pButtons != nullptr; }
    bool TypeDestination(const std::string& text);
    bool TypeUserData(const std::string& text);
    bool SelectCallRow(int row);
    // The button whose label reads typed (without "&", without regard to case and runs of
    // blanks); 0 when none does.
    int FindButton(const std::string& typed) const;
    // Presses a button of the open window; false when it is closed.
    bool Press(int buttonId);

    bool IsTopmost() const { return m_bTopmost; }
    int FocusCount() const { return m_nFocusCount; }
    bool IsDestinationSelected() const { return m_bDestinationSelected; }
    std::string StatusText() const { return m_strStatus; }
    std::string UserDataLine() const { return m_strUserDataLine; }

    void WriteControls(std::ostream& out) const;

  private:
    ISoftphoneButtons* m_pButtons = nullptr;
    bool m_bTopmost = false;
    int m_nFocusCount = 0;
    bool m_bDestinationSelected = false;
    std::string m_strDestination;
    std::string m_strUserData;
    std::string m_strDial = "&Dial";
    std::string m_strStatus;
    std::string m_strUserDataLine;
    std::vector<std::string> m_rows;
    int m_nSelected = -1;
};

}  // namespace kova
