// Message boxes and timed notices as QMessageBox, each run in its own nested loop, over the
// active window of ours, else over the main window.
#pragma once

#include <functional>
#include <string>

class QWidget;

#include "ports/message_boxes.h"
#include "ports/notice_window.h"

namespace kova {

class CQtMessageBoxes : public IMessageBoxes {
  public:
    // mainWindow: the owner when none of our windows is active.
    explicit CQtMessageBoxes(QWidget* mainWindow = nullptr) : m_pMainWindow(mainWindow) {}
    int ShowBox(const std::string& caption, const std::string& text, BoxIcon icon,
                BoxButtons buttons) override;

  private:
    QWidget* m_pMainWindow;
};

// An OK box without an icon whose title the program may change and which it may close.
class CQtNoticeWindow : public INoticeWindow {
  public:
    explicit CQtNoticeWindow(QWidget* mainWindow = nullptr) : m_pMainWindow(mainWindow) {}
    int ShowNotice(const std::string& caption, const std::string& title, const std::string& text,
                   const std::function<void(IHandle&)>& onOpen) override;

  private:
    QWidget* m_pMainWindow;
};

}  // namespace kova
