// What a screen reader is told, read through Qt's accessibility interfaces: a button's name is
// the text it shows now, the softphone's user data line gives its text to read, and the About
// box's link is a link that can be pressed.
#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "adapters/qt/qt_about.h"
#include "adapters/qt/qt_main_window.h"
#include "adapters/qt/qt_softphone.h"
#include "ports/about_view.h"
#include "qt_test_support.h"

namespace kova {
namespace {

using test::FindControl;

// Compares what Qt's accessibility interfaces report with what the main window, the softphone and
// the About box were last told to show. The tests set a text or open a box, look the control up by
// its id, and query its interface for name, value, role or action. One recorder serves both
// windows: it ignores softphone buttons and keeps the About ids, which show whether an action had
// the effect of a click.
struct RecordingButtons : ISoftphoneButtons, IAboutButtons {
    void OnSoftphoneButton(int) override {}
    void OnAboutButton(int controlId) override { m_pressed.push_back(controlId); }
    std::vector<int> m_pressed;
};

// A missing control or interface yields a marker text, so the comparison fails with a readable
// message instead of dereferencing null.
QString Spoken(QWidget* control, QAccessible::Text kind = QAccessible::Name) {
    QAccessibleInterface* spoken =
        control != nullptr ? QAccessible::queryAccessibleInterface(control) : nullptr;
    return spoken != nullptr ? spoken->text(kind) : QStringLiteral("<no interface>");
}

TEST(QtAccessibleNames, ButtonsAreNamedByTheTextTheyShowNow) {
    CQtMainWindow main;
    RecordingButtons buttons;
    CQtSoftphone softphone;
    softphone.OpenWindow(buttons);
    // Looked up anew at each call, so the check reads whatever button the window holds after the
    // text was set.
    const auto connect = [&] { return FindControl<QPushButton>(main.Widget(), CmdConnect); };
    const auto dial = [&] { return FindControl<QPushButton>(*softphone.Widget(), SoftphoneDial); };
    // The rows run in order on the same two windows, so each button changes its text once: a name
    // kept from "Disconnect" would fail on the "&Connect" row. The ampersand only marks the
    // shortcut letter and must not be part of the name, so "&Hangup" is expected as "Hangup".
    const struct {
        std::function<void(const std::string&)> set;
        std::function<QPushButton*()> button;
        const char* text;
        const char* name;
    } cases[] = {
        {[&](const std::string& text) { main.SetConnectText(text); }, connect, "Disconnect",
         "Disconnect"},
        {[&](const std::string& text) { main.SetConnectText(text); }, connect, "&Connect",
         "Connect"},
        {[&](const std::string& text) { softphone.SetDialText(text); }, dial, "&Hangup", "Hangup"},
        {[&](const std::string& text) { softphone.SetDialText(text); }, dial, "&Dial", "Dial"},
    };
    for (const auto& [set, button, text, name] : cases) {
        set(text);
        EXPECT_EQ(Spoken(button()), QString::fromLatin1(name)) << text;
    }
}

TEST(QtAccessibleNames, TheUserDataLineIsNamedAndGivesItsTextToRead) {
    RecordingButtons buttons;
    CQtSoftphone softphone;
    softphone.OpenWindow(buttons);
    auto* line = FindControl<QLabel>(*softphone.Widget(), 1031);
    // The second text replaces the first on the same label, so a value remembered from
    // "ticket=INC000123" would fail on "case 42".
    for (const QString& data : {QStringLiteral("ticket=INC000123"), QStringLiteral("case 42")}) {
        softphone.SetUserDataLine(data.toStdString());
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(line);
        ASSERT_NE(spoken, nullptr);
        // The name stays fixed while the data changes, since the data is reported separately as
        // the value.
        EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("User data"));
        EXPECT_EQ(spoken->text(QAccessible::Value), data);
        ASSERT_NE(spoken->textInterface(), nullptr) << "a screen reader reads text";
        // Reads from 0 up to the reported character count, so a count that lags behind the text
        // shows up as a cut or overlong string.
        EXPECT_EQ(spoken->textInterface()->text(0, spoken->textInterface()->characterCount()),
                  data);
    }
}

TEST(QtAccessibleNames, TheAboutLinkIsALinkThatPressesLikeAClick) {
    RecordingButtons buttons;
    CQtAbout about;
    about.OpenWindow(buttons, "Kova", "https://help.example/");
    auto* link = FindControl<QLabel>(*about.Widget(), AboutLink);
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(link);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::Link);
    EXPECT_TRUE(spoken->state().focusable);
    ASSERT_NE(spoken->actionInterface(), nullptr);
    // Goes through the accessible action alone, with no mouse or key event from the test. The
    // press may be reported later from the event loop, hence the wait before the ids are compared.
    spoken->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(test::QtWaitFor([&] { return !buttons.m_pressed.empty(); }));
    EXPECT_EQ(buttons.m_pressed, std::vector<int>{AboutLink});
}

}  // namespace
}  // namespace kova
