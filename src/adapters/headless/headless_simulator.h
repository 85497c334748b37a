// CHeadlessSimulator: the dialog "Kova Simulator" as state, typed into and pressed by the
// console, with its fields written one "label: value" a line.
#pragma once

#include <ostream>
#include <string>

#include "ports/simulator_view.h"

namespace kova {

// Main thread only.
class CHeadlessSimulator : public ISimulatorView {
  public:
    void OpenWindow(ISimulatorButtons& buttons) override;
    void CloseWindow() override { m_pButtons = nullptr; }
    std::string FieldText(int fieldId) const override;

    bool IsOpen() const { return m_pButtons != nullptr; }
    // The field whose label reads typed ("Caller ID", "call id:", "collected digits"), or a
    // short name of it (caller, called, callid, userdata, agent, digits); 0 when none.
    static int FindField(const std::string& typed);
    // Replaces a field's text of the open dialog; false when it is closed or no such field.
    bool Type(int fieldId, const std::string& text);
    // Presses a button of the open dialog; false when it is closed.
    bool Press(int buttonId);

    void WriteControls(std::ostream& out) const;

  private:
    ISimulatorButtons* m_pButtons = nullptr;
    std::string m_fields[6];
};

}  // namespace kova
