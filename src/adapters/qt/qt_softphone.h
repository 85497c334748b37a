// "Softphone" on Qt: the destination and user-data fields, the call buttons, the "Calls" list,
// the status and user data lines. Modal over its owner only, and without a loop of its own,
// so that the tray can bring it to the front and events and timers go on.
#pragma once

#include <QPointer>

#include <string>

#include "ports/softphone_view.h"

class QDialog;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace kova {

class CElidedLabel;
class CToolWindow;

class CQtSoftphone : public ISoftphoneView {
  public:
    // mainWindow: the owner, whose controls wait while the softphone is open.
    explicit CQtSoftphone(QWidget* mainWindow = nullptr);
    ~CQtSoftphone() override;
    CQtSoftphone(const CQtSoftphone&) = delete;
    CQtSoftphone& operator=(const CQtSoftphone&) = delete;

    // The open window, or none; for pictures and tests.
    QDialog* Widget() const;

    void OpenWindow(ISoftphoneButtons& buttons) override;
    void CloseWindow() override;
    void SetTopmost() override;
    void FocusWindow() override;

    void SetDestinationText(const std::string& text) override;
    std::string DestinationText() const override;
    void SelectDestination() override;
    std::string UserDataText() const override;
    void SetDialText(const std::string& label) override;
    std::string DialText() const override;
    void SetStatusText(const std::string& text) override;
    void SetUserDataLine(const std::string& text) override;

    void AddCallRow(const std::string& text) override;
    void RemoveCallRow(int row) override;
    int CallRowCount() const override;
    std::string CallRowText(int row) const override;
    int SelectedCallRow() const override;

  private:
    void Build(ISoftphoneButtons& buttons);

    QWidget* m_pMainWindow;
    // Its owner may go first and take it along.
    QPointer<CToolWindow> m_window;
    QLineEdit* m_destination = nullptr;
    QLineEdit* m_userData = nullptr;
    QPushButton* m_dial = nullptr;
    QLineEdit* m_status = nullptr;
    CElidedLabel* m_userDataLine = nullptr;
    QListWidget* m_calls = nullptr;
};

}  // namespace kova
