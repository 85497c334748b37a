// "Kova for Remedy Settings" on Qt: the pop type list, the read-only configuration fields,
// "&Help" and "&Simulator"; Enter saves, Esc and the close box cancel.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "ports/settings_view.h"

class QComboBox;
class QDialog;
class QLineEdit;
class QPushButton;

namespace kova {

class CToolWindow;

class CQtSettings : public ISettingsView {
  public:
    CQtSettings();
    ~CQtSettings() override;
    CQtSettings(const CQtSettings&) = delete;
    CQtSettings& operator=(const CQtSettings&) = delete;

    QDialog* Widget() const;

    void OpenWindow(ISettingsButtons& buttons) override;
    void ShowWindow() override;
    void CloseWindow() override;
    void AddPopType(const std::string& text) override;
    void SelectPopType(int index) override;
    int SelectedPopType() const override;
    void SetFieldText(int fieldId, const std::string& text) override;
    void EnableSimulator(bool enabled) override;

  private:
    std::unique_ptr<CToolWindow> m_window;
    QComboBox* m_popType = nullptr;
    QPushButton* m_simulator = nullptr;
    std::map<int, QLineEdit*> m_fields;
};

}  // namespace kova
