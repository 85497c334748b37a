// "Kova Simulator" on Qt: six fields, "Multi Caller Display" and the three event buttons.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "ports/simulator_view.h"

class QDialog;
class QLineEdit;

namespace kova {

class CToolWindow;

class CQtSimulator : public ISimulatorView {
  public:
    CQtSimulator();
    ~CQtSimulator() override;
    CQtSimulator(const CQtSimulator&) = delete;
    CQtSimulator& operator=(const CQtSimulator&) = delete;

    QDialog* Widget() const;

    void OpenWindow(ISimulatorButtons& buttons) override;
    void CloseWindow() override;
    std::string FieldText(int fieldId) const override;

  private:
    std::unique_ptr<CToolWindow> m_window;
    std::map<int, QLineEdit*> m_fields;
};

}  // namespace kova
