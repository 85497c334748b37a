// QMessageBox for the message-box port and for timed notices.
#include "qt_message_boxes.h"

#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "qt_plain_text.h"
#include "qt_widget_names.h"
#include "qt_window_owner.h"

namespace kova {
namespace {

// Shows message boxes modally and translates between the port's icons, buttons and answers and
// Qt's. ShowBox simply waits for the agent's answer, while ShowNotice also gives its caller a
// handle, through onOpen, with which the program can retitle or close the box while exec is still
// running. The handle remembers who closed the box, and that decides whether ShowNotice returns 0
// or an answer.
QMessageBox::Icon ToQtIcon(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Information:
            return QMessageBox::Information;
        case BoxIcon::Warning:
            return QMessageBox::Warning;
        case BoxIcon::Question:
            return QMessageBox::Question;
        case BoxIcon::Error:
            return QMessageBox::Critical;
        case BoxIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQtButtons(BoxButtons buttons) {
    switch (buttons) {
        case BoxButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case BoxButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case BoxButtons::Ok:
            break;
    }
    return QMessageBox::Ok;
}

// Anything that is not Cancel, Yes or No counts as AnswerOk, including a result of 0 that matches
// no button.
int ToAnswer(int button) {
    switch (button) {
        case QMessageBox::Cancel:
            return AnswerCancel;
        case QMessageBox::Yes:
            return AnswerYes;
        case QMessageBox::No:
            return AnswerNo;
        default:
            return AnswerOk;
    }
}

// The notice's handle: calls after the box has gone do nothing.
class CNoticeHandle : public INoticeWindow::IHandle {
  public:
    explicit CNoticeHandle(QMessageBox& box) : m_box(&box) {}
    void SetTitle(const std::string& title) override {
        if (m_box) {
            m_box->setWindowTitle(PlainTitle(ToQt(title)));
        }
    }
    // Does nothing before the box is visible or once it has closed, so a repeated call is harmless
    // and a late one does not mark the agent's own answer as the program's.
    void Close() override {
        if (m_box && m_box->isVisible()) {
            // Set before done, which ends the exec that ShowNotice is waiting in.
            m_bClosedByProgram = true;
            m_box->done(0);
        }
    }
    bool ClosedByProgram() const { return m_bClosedByProgram; }

  private:
    // QPointer turns null when the box is destroyed, which is what the checks above rely on.
    QPointer<QMessageBox> m_box;
    bool m_bClosedByProgram = false;
};

}  // namespace

int CQtMessageBoxes::ShowBox(const std::string& caption, const std::string& text, BoxIcon icon,
                             BoxButtons buttons) {
    COwnedWindow<QMessageBox> box(m_pMainWindow, ToQtIcon(icon), PlainTitle(ToQt(caption)),
                                  ToQt(text), ToQtButtons(buttons));
    // Keeps Qt from guessing at rich text: a message containing "<b>" shows those characters as
    // they are.
    box->setTextFormat(Qt::PlainText);
    // Esc answers No in a Yes/No box, as the close box does.
    if (buttons == BoxButtons::YesNo) {
        box->setEscapeButton(QMessageBox::No);
    }
    return ToAnswer(box->exec());
}

int CQtNoticeWindow::ShowNotice(const std::string&, const std::string& title,
                                const std::string& text,
                                const std::function<void(IHandle&)>& onOpen) {
    COwnedWindow<QMessageBox> box(m_pMainWindow, QMessageBox::NoIcon, PlainTitle(ToQt(title)),
                                  ToQt(text), QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    CNoticeHandle handle(*box);
    // An empty function is skipped, since calling it would throw. Otherwise the zero timer is
    // queued here but fires only when exec runs its loop. The lambda may hold references to locals
    // because exec returns before they go, and the box as context drops the call if the box is
    // destroyed first.
    if (onOpen) {
        // Runs inside the box's loop, once it is up.
        QTimer::singleShot(0, &*box, [&handle, &onOpen] { onOpen(handle); });
    }
    const int button = box->exec();
    // The check must come before ToAnswer, which would turn the 0 from done into AnswerOk, as if
    // the agent had pressed the button.
    return handle.ClosedByProgram() ? 0 : ToAnswer(button);
}

}  // namespace kova
