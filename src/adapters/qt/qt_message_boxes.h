// Message boxes and timed notices as QMessageBox, each run in its own nested loop.
#pragma once

#include <functional>
#include <string>

#include "ports/message_boxes.h"
#include "ports/notice_window.h"

namespace kova {

class CQtMessageBoxes : public IMessageBoxes {
  public:
    int ShowBox(const std::string& caption, const std::string& text, BoxIcon icon,
                BoxButtons buttons) override;
};

// An OK box without an icon whose title the program may change and which it may close.
class CQtNoticeWindow : public INoticeWindow {
  public:
    int ShowNotice(const std::string& caption, const std::string& title, const std::string& text,
                   const std::function<void(IHandle&)>& onOpen) override;
};

}  // namespace kova
