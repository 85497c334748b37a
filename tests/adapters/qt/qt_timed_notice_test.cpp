// The timed notice in a real box: the title counts down while the box is up, the box closes
// itself at its time limit, and an agent's OK ends it early.
#include <QMessageBox>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "adapters/qt/qt_main_loop.h"
#include "adapters/qt/qt_message_boxes.h"
#include "pop/timed_notice.h"
#include "qt_test_support.h"

namespace kova {
namespace {

using namespace std::chrono_literals;

// Shows timed notices and message boxes as real modal boxes and checks their titles, contents and
// answers. ShowTimed and ShowBox return only when the box is gone, so whatever watches or answers
// it is a timer set up beforehand that fires inside the box's own loop.
TEST(QtTimedNotice, TitleCountsDownAndTheBoxClosesItself) {
    CQtMainLoop loop;
    CQtNoticeWindow window;
    // A short tick keeps the test quick; the countdown's steps are the same.
    CTimedNotice notice(window, loop, 20ms);
    notice.m_strCaption = "Kova";
    notice.m_strText = "Remedy is not running";
    // Shown as 3, so 1000 of the limit make one step of the countdown; here each step lasts one 20
    // ms tick instead of a second.
    notice.m_nTimeLimit = 3000;

    std::vector<std::string> titles;
    auto* watch = new QTimer;
    QObject::connect(watch, &QTimer::timeout, watch, [&titles] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            const std::string title = box->windowTitle().toStdString();
            // The timer looks far more often than the title changes, so only a title that differs
            // from the last one is kept, and each step is listed once.
            if (titles.empty() || titles.back() != title) {
                titles.push_back(title);
            }
        }
    });
    watch->start(1);
    const int answer = notice.ShowTimed();
    // The timer's handler refers to titles, so the timer must be gone before that vector is.
    delete watch;

    // Nobody pressed a button: 0 is the answer when the time runs out. The last title is 1; no box
    // is seen with 0 remaining.
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Kova, time remaining: 3", "Kova, time remaining: 2",
                                        "Kova, time remaining: 1"}));
}

TEST(QtTimedNotice, AnOkFromTheAgentIsTheAnswer) {
    CQtMainLoop loop;
    CQtNoticeWindow window;
    CTimedNotice notice(window, loop, 20ms);
    notice.m_strCaption = "Kova";
    notice.m_strText = "Saved";
    // Sixty steps of 20 ms, about 1.2 seconds, leave the key press time to arrive before the
    // notice would close itself.
    notice.m_nTimeLimit = 60000;
    test::WhenModalOpens([](QWidget& box) { QTest::keyClick(&box, Qt::Key_Return); });
    EXPECT_EQ(notice.ShowTimed(), AnswerOk);
}

TEST(QtMessageBoxes, CaptionTextIconAndTheAnswerOfEachButton) {
    // Escape is tried on two button sets, as its answer depends on them: Cancel for OkCancel, but
    // No for YesNo.
    const struct {
        BoxButtons buttons;
        BoxIcon icon;
        Qt::Key key;
        int answer;
        QMessageBox::Icon shownIcon;
    } cases[] = {
        {BoxButtons::Ok, BoxIcon::None, Qt::Key_Return, AnswerOk, QMessageBox::NoIcon},
        {BoxButtons::OkCancel, BoxIcon::Warning, Qt::Key_Escape, AnswerCancel,
         QMessageBox::Warning},
        {BoxButtons::YesNo, BoxIcon::Question, Qt::Key_Y, AnswerYes, QMessageBox::Question},
        {BoxButtons::YesNo, BoxIcon::Error, Qt::Key_Escape, AnswerNo, QMessageBox::Critical}};
    for (const auto& [buttons, icon, key, answer, shownIcon] : cases) {
        CQtMessageBoxes boxes;
        // Copies key and shownIcon by name, because C++17 does not let a lambda capture structured
        // bindings directly.
        test::WhenModalOpens([key = key, shownIcon = shownIcon](QWidget& box) {
            EXPECT_EQ(box.windowTitle(), QStringLiteral("Kova Client"));
            EXPECT_EQ(static_cast<QMessageBox&>(box).text(), QStringLiteral("No agent ID entered"));
            EXPECT_EQ(static_cast<QMessageBox&>(box).icon(), shownIcon);
            // Comes last, since the key closes the box that the checks above read.
            QTest::keyClick(&box, key);
        });
        EXPECT_EQ(boxes.ShowBox("Kova Client", "No agent ID entered", icon, buttons), answer);
    }
}

}  // namespace
}  // namespace kova
