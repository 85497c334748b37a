// The modal dialogs answered by keyboard and mouse: what each returns for its accepting button,
// Cancel and Esc, the presets, the hidden password and where the focus starts.
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "adapters/qt/qt_connection_dialogs.h"
#include "adapters/qt/qt_login_dialogs.h"
#include "qt_test_support.h"

namespace kova {
namespace {

using test::FindControl;
using test::WhenModalOpens;

// Runs each modal dialog for real and answers it from inside its own event loop. A test first
// hands WhenModalOpens a function and then calls the blocking Run method; the function checks the
// open dialog, types into it and closes it through End, after which Run returns the result to
// compare. Because of this order, the answer must be arranged before the dialog is started.
// Controls are found by their numeric ids, and most input goes to whichever widget has the focus,
// so the starting focus is tested along with the result.
enum class Answer { Accept, CancelButton, Escape };

// Ends the dialog the way the agent would.
void End(QWidget& dialog, Answer answer) {
    // Return goes to the focused control and not to a button, so accepting works only if the
    // dialog passes the key on to its default button. Cancel is a real click on the control with
    // id 2, and Esc is sent to the dialog itself.
    switch (answer) {
        case Answer::Accept:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            break;
        case Answer::CancelButton:
            QTest::mouseClick(FindControl<QPushButton>(dialog, 2), Qt::LeftButton);
            break;
        case Answer::Escape:
            QTest::keyClick(&dialog, Qt::Key_Escape);
            break;
    }
}

const Answer kAnswers[] = {Answer::Accept, Answer::CancelButton, Answer::Escape};

TEST(QtDialogs, UserLoginTypesThePasswordWhereTheFocusStarts) {
    for (const Answer answer : kAnswers) {
        CQtLoginDialogs dialogs;
        // Has to be set up before RunUserLogin, which does not return until this function has
        // ended the dialog.
        WhenModalOpens([answer](QWidget& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Login - A R System User"));
            EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            auto* password = FindControl<QLineEdit>(dialog, 1042);
            EXPECT_EQ(password->echoMode(), QLineEdit::Password);
            EXPECT_EQ(QApplication::focusWidget(), password);
            // Typed at the focused widget and not at the field found above, so the password
            // arrives only if the dialog starts there.
            QTest::keyClicks(QApplication::focusWidget(), "s3cret");
            End(dialog, answer);
        });
        const std::optional<CUserLogin> login = dialogs.RunUserLogin("agent7");
        // The password was typed in all three cases, so an empty result after Cancel or Esc shows
        // that the entry is discarded.
        ASSERT_EQ(login.has_value(), answer == Answer::Accept);
        if (login) {
            // The user name was never typed; it is the preset handed to RunUserLogin, returned
            // with the password.
            EXPECT_EQ(login->m_strUser, "agent7");
            EXPECT_EQ(login->m_strPassword, "s3cret");
        }
    }
}

TEST(QtDialogs, AgentLoginReturnsTheTypedIdOnLoginOnly) {
    for (const Answer answer : kAnswers) {
        CQtLoginDialogs dialogs;
        WhenModalOpens([answer](QWidget& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Login by Agent ID"));
            // Written straight to the field with id 1032, so unlike the password test this one
            // does not depend on the starting focus.
            QTest::keyClicks(FindControl<QLineEdit>(dialog, 1032), "A42");
            End(dialog, answer);
        });
        const std::optional<std::string> agentId = dialogs.RunAgentLogin();
        EXPECT_EQ(agentId,
                  answer == Answer::Accept ? std::optional<std::string>("A42") : std::nullopt);
    }
}

TEST(QtDialogs, ServerConnectionStartsInTheHostFieldWithThePortPreset) {
    for (const Answer answer : kAnswers) {
        CQtConnectionDialogs dialogs;
        WhenModalOpens([answer](QWidget& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kova Server Connection"));
            EXPECT_EQ(FindControl<QLineEdit>(dialog, 1010)->text(), QStringLiteral("6090"));
            // Only the host is typed, at the starting focus. Were that the port field, the result
            // would hold neither "pbx.local" as host nor the untouched "6090" as port.
            QTest::keyClicks(QApplication::focusWidget(), "pbx.local");
            End(dialog, answer);
        });
        const std::optional<CServerAddress> address = dialogs.RunServerConnection("6090");
        ASSERT_EQ(address.has_value(), answer == Answer::Accept);
        if (address) {
            EXPECT_EQ(address->m_strHost, "pbx.local");
            EXPECT_EQ(address->m_strPort, "6090");
        }
    }
}

TEST(QtDialogs, ExtensionSelectionReturnsTheChosenRow) {
    // In the second row the list starts at 0 and two Down keys lead to 2. Cancel and Esc must give
    // -1 although row 1 was preselected, so a caller cannot mistake the preselection for a choice.
    const struct {
        int preselected;
        int downKeys;
        Answer answer;
        CExtensionChoice expected;
    } cases[] = {{1, 0, Answer::Accept, {true, 1}},
                 {0, 2, Answer::Accept, {true, 2}},
                 {1, 0, Answer::CancelButton, {false, -1}},
                 {1, 0, Answer::Escape, {false, -1}}};
    for (const auto& [preselected, downKeys, answer, expected] : cases) {
        CQtConnectionDialogs dialogs;
        // The names come from a structured binding, which lambdas could not capture directly
        // before C++20, so each is copied into a capture of its own.
        WhenModalOpens([answer = answer, downKeys = downKeys](QWidget& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kova - Extension Selection"));
            auto* list = FindControl<QComboBox>(dialog, 1007);
            for (int key = 0; key < downKeys; ++key) {
                QTest::keyClick(list, Qt::Key_Down);
            }
            End(dialog, answer);
        });
        // The last argument is called when the agent selects with no row chosen. Each case here
        // has a row, so any call is a failure.
        const CExtensionChoice choice = dialogs.RunExtensionSelection(
            {"201", "202", "203"}, preselected,
            [] { ADD_FAILURE() << "only a select without a selection is told"; });
        EXPECT_EQ(choice.m_bSelect, expected.m_bSelect) << preselected << " " << downKeys;
        EXPECT_EQ(choice.m_nSelected, expected.m_nSelected) << preselected << " " << downKeys;
    }
}

// A title bar holds the caption in bold with the window's icon and three buttons beside it,
// each about a line high, and their margins.
TEST(QtDialogs, TheSmallDialogsAreWideEnoughForTheirCaptions) {
    // The dialogs start through different methods with different arguments, so each row wraps its
    // call in a function. The extension dialog may get an empty callback because it is only ever
    // ended with Esc.
    const struct {
        const char* caption;
        std::function<void()> run;
    } cases[] = {
        {"Login - A R System User", [] { CQtLoginDialogs().RunUserLogin("agent"); }},
        {"Login by Agent ID", [] { CQtLoginDialogs().RunAgentLogin(); }},
        {"Kova - Extension Selection",
         [] { CQtConnectionDialogs().RunExtensionSelection({"201"}, 0, {}); }},
    };
    for (const auto& [caption, run] : cases) {
        WhenModalOpens([caption = caption](QWidget& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(caption));
            QFont bold = dialog.font();
            bold.setBold(true);
            const QFontMetrics metrics(bold);
            // Five line heights stand for the icon, the three buttons and the margins. A caption
            // 180 pixels wide in a font 16 pixels high needs at least 180 + 5 * 16 = 260 pixels.
            EXPECT_GE(dialog.width(),
                      metrics.horizontalAdvance(dialog.windowTitle()) + 5 * metrics.height())
                << caption;
            End(dialog, Answer::Escape);
        });
        run();
    }
}

TEST(QtDialogs, SelectWithoutASelectionTellsWhileTheDialogStaysOpen) {
    CQtConnectionDialogs dialogs;
    // Becomes null by itself when the dialog is destroyed, so the callback below can tell an open
    // dialog from one already gone.
    QPointer<QWidget> shown;
    int told = 0;
    WhenModalOpens([&shown](QWidget& dialog) {
        shown = &dialog;
        // With -1 preselected no row is chosen, so this first Return must lead to the callback and
        // leave the dialog open.
        End(dialog, Answer::Accept);
    });
    const CExtensionChoice choice =
        dialogs.RunExtensionSelection({"201", "202"}, -1, [&shown, &told] {
            ++told;
            ASSERT_TRUE(shown);
            EXPECT_TRUE(shown->isVisible()) << "the dialog is still open under the box";
            EXPECT_EQ(QApplication::activeModalWidget(), shown.data());
            // The agent picks a row in the same dialog and selects again.
            QTimer::singleShot(0, shown.data(), [&shown] {
                // The zero timer fires only after the callback has returned, back in the dialog's
                // loop. With nothing selected, one Down key chooses row 0, so the second Return
                // closes the dialog.
                QTest::keyClick(FindControl<QComboBox>(*shown, 1007), Qt::Key_Down);
                End(*shown, Answer::Accept);
            });
        });
    // One call for the first Return and none for the second, which had a row.
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(choice.m_bSelect);
    EXPECT_EQ(choice.m_nSelected, 0);
}

}  // namespace
}  // namespace kova
