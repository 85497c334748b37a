// The message-box port: a modal box with caption, text, icon and buttons, answered by the
// agent. Event handling may be entered again while a box is open.
#pragma once

#include <string>

namespace kova {

enum class BoxIcon { None, Information, Warning, Question, Error };
enum class BoxButtons { Ok, OkCancel, YesNo };
enum BoxAnswer : int { AnswerOk = 1, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7 };

class IMessageBoxes {
  public:
    virtual ~IMessageBoxes() = default;
    // Main thread only; returns when the box is closed.
    virtual int ShowBox(const std::string& caption, const std::string& text, BoxIcon icon,
                        BoxButtons buttons) = 0;
};

}  // namespace kova
