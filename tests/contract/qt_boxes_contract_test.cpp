// The contracts of the message boxes and notices run against the QMessageBox adapter: the agent
// clicks the button once the box is up, inside the box's own loop.
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "adapters/qt/qt_message_boxes.h"
#include "contract/message_boxes_contract.h"
#include "contract/notice_window_contract.h"
#include "qt/qt_test_support.h"

namespace kova::contract {
namespace {

QMessageBox::StandardButton ButtonOf(int answer) {
    switch (answer) {
        case AnswerCancel:
            return QMessageBox::Cancel;
        case AnswerYes:
            return QMessageBox::Yes;
        case AnswerNo:
            return QMessageBox::No;
        default:
            return QMessageBox::Ok;
    }
}

// Clicks the button that answers answer on the next box and notes what the box showed; a box
// without that button is left with Esc.
class QtAgent {
  public:
    void PressNext(int answer) {
        test::WhenModalOpens([this, answer](QWidget& modal) {
            auto& box = static_cast<QMessageBox&>(modal);
            m_lastShown = {box.windowTitle().toStdString(), box.text().toStdString()};
            if (QAbstractButton* button = box.button(ButtonOf(answer))) {
                QTest::mouseClick(button, Qt::LeftButton);
            } else {
                QTest::keyClick(&box, Qt::Key_Escape);
            }
        });
    }
    const std::pair<std::string, std::string>& LastShown() const { return m_lastShown; }

  private:
    std::pair<std::string, std::string> m_lastShown;
};

class QtBoxesHarness {
  public:
    IMessageBoxes& Boxes() { return m_boxes; }
    bool PressNext(int answer) {
        m_agent.PressNext(answer);
        return true;
    }
    std::pair<std::string, std::string> LastBoxShown() const { return m_agent.LastShown(); }

  private:
    CQtMessageBoxes m_boxes;
    QtAgent m_agent;
};

class QtNoticesHarness {
  public:
    INoticeWindow& Notices() { return m_notices; }
    void PressOkNext() { m_agent.PressNext(AnswerOk); }
    std::string LastNoticeTextShown() const { return m_agent.LastShown().second; }

  private:
    CQtNoticeWindow m_notices;
    QtAgent m_agent;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Qt, MessageBoxesContract, QtBoxesHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, NoticeWindowContract, QtNoticesHarness);

}  // namespace
}  // namespace kova::contract
