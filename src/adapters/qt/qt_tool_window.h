// A tool window of the core (softphone, simulator, settings, About): a dialog that never holds
// the caller in a loop; Esc and the close box report the window's cancel control instead of
// closing it, and Enter may be taken by a control that is not shown.
#pragma once

#include <QDialog>

#include <functional>

namespace kova {

class CToolWindow : public QDialog {
  public:
    // onCancel gets Esc and the close box; onEnter, when given, gets Enter and Return. A
    // window with an owner is a dialog over it.
    explicit CToolWindow(std::function<void()> onCancel, std::function<void()> onEnter = nullptr,
                         QWidget* owner = nullptr);

    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    std::function<void()> m_onCancel;
    std::function<void()> m_onEnter;
};

}  // namespace kova
