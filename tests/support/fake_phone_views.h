// Fakes of the softphone's and the simulator's ports and of the clipboard: plain state that a
// test types into and presses, and reads back what the presenter showed.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ports/clipboard.h"
#include "ports/simulator_view.h"
#include "ports/softphone_view.h"

namespace kova::test {

// Keeps the state of the clipboard and the two phone windows in plain members, with no real window
// behind them. The presenter writes and reads through the port's overrides, while the test plays
// the agent through the other methods and reads the results back. A window counts as open while it
// holds a handler: OpenWindow sets it, Press calls it and CloseWindow clears it.
class FakeClipboard : public IClipboard {
  public:
    // An absent text and an empty one stay distinct: GetText returns exactly what was set, and
    // nullopt before the first Set.
    void Set(std::optional<std::string> text) { m_text = std::move(text); }
    std::optional<std::string> GetText() override { return m_text; }

  private:
    std::optional<std::string> m_text;
};

// Opening resets every control, as a fresh window would.
class FakeSoftphoneView : public ISoftphoneView {
  public:
    // Replaces the whole state except the two counts, so typing and selecting must come after it.
    void OpenWindow(ISoftphoneButtons& buttons) override;
    // Drops only the handler: rows, texts and flags can still be read until the next OpenWindow.
    void CloseWindow() override { m_pButtons = nullptr; }
    void SetTopmost() override { m_bTopmost = true; }
    // Counts each call, also while the window is closed.
    void FocusWindow() override { ++m_nFocusCount; }

    void SetDestinationText(const std::string& text) override { m_strDestination = text; }
    std::string DestinationText() const override { return m_strDestination; }
    // The flag stays set until the next OpenWindow, even if the destination text changes
    // afterwards.
    void SelectDestination() override { m_bDestinationSelected = true; }
    std::string UserDataText() const override { return m_strUserData; }
    void SetDialText(const std::string& label) override { m_strDial = label; }
    std::string DialText() const override { return m_strDial; }
    void SetStatusText(const std::string& text) override { m_strStatus = text; }
    void SetUserDataLine(const std::string& text) override { m_strUserDataLine = text; }

    void AddCallRow(const std::string& text) override { m_rows.push_back(text); }
    void RemoveCallRow(int row) override;
    int CallRowCount() const override { return static_cast<int>(m_rows.size()); }
    std::string CallRowText(int row) const override;
    int SelectedCallRow() const override { return m_nSelected; }

    // What the agent does.
    void TypeDestination(const std::string& text) { m_strDestination = text; }
    void TypeUserData(const std::string& text) { m_strUserData = text; }
    // The row is not checked against the list: after Select(5) with two rows, SelectedCallRow
    // gives 5 and CallRowText(5) an empty string. Pass -1 for no selection.
    void Select(int row) { m_nSelected = row; }
    // Presses a button; false when the window is closed (nothing to press).
    bool Press(int buttonId);

    bool IsOpen() const { return m_pButtons != nullptr; }
    int OpenCount() const { return m_nOpenCount; }
    int FocusCount() const { return m_nFocusCount; }
    bool IsTopmost() const { return m_bTopmost; }
    bool IsDestinationSelected() const { return m_bDestinationSelected; }
    const std::string& Status() const { return m_strStatus; }
    const std::string& UserDataLine() const { return m_strUserDataLine; }
    const std::vector<std::string>& Rows() const { return m_rows; }

  private:
    // Not owned: the handler must outlive the window's open time, up to CloseWindow.
    ISoftphoneButtons* m_pButtons = nullptr;
    int m_nOpenCount = 0;
    int m_nFocusCount = 0;
    bool m_bTopmost = false;
    bool m_bDestinationSelected = false;
    std::string m_strDestination;
    std::string m_strUserData;
    // Empty until the first OpenWindow, which gives it the starting label.
    std::string m_strDial;
    std::string m_strStatus;
    std::string m_strUserDataLine;
    std::vector<std::string> m_rows;
    int m_nSelected = -1;
};

class FakeSimulatorView : public ISimulatorView {
  public:
    void OpenWindow(ISimulatorButtons& buttons) override;
    void CloseWindow() override { m_pButtons = nullptr; }
    // A field nobody typed into reads as an empty string, the same as one typed empty.
    std::string FieldText(int fieldId) const override;

    void Type(int fieldId, const std::string& text) { m_fields[fieldId] = text; }
    // Returns false and calls nothing when the window is closed.
    bool Press(int buttonId);
    bool IsOpen() const { return m_pButtons != nullptr; }
    int OpenCount() const { return m_nOpenCount; }

  private:
    ISimulatorButtons* m_pButtons = nullptr;
    int m_nOpenCount = 0;
    // Keyed by field id; emptied on opening but kept through CloseWindow.
    std::map<int, std::string> m_fields;
};

}  // namespace kova::test
