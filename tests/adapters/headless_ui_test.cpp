// The headless user interface: the main window's controls run against the headless window
// and the fake alike; the headless boxes, notices and dialogs with their lines on standard
// error; the controls that "Open" writes.
#include "adapters/headless/headless_ui.h"
#include "adapters/headless/headless_main_window.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "support/fake_ui.h"

namespace kova {
namespace {

using test::FakeMainWindow;

// The headless window writes to a stream of the test's; the fake has none.
template <class Window>
struct WindowUnderTest {
    // Declared before the window, because members are built in the order of declaration and the
    // window is given this stream in its constructor. Destruction runs the other way, so the
    // stream outlives the window.
    std::ostringstream m_out;
    Window m_window{m_out};
};
// The fake is built without a stream, so it gets its own form of the holder. The member keeps the
// name m_window, which lets the fixture reach either window in the same way.
template <>
struct WindowUnderTest<FakeMainWindow> {
    FakeMainWindow m_window;
};

// GoogleTest builds a new fixture for each test, so each one starts with a fresh window and no
// state carries over.
template <class Window>
class MainWindowViewTest : public ::testing::Test {
  protected:
    // Tests reach this through this->W(): the fixture is a template base there, and the compiler
    // does not look up an unqualified name in it.
    Window& W() { return m_under.m_window; }
    WindowUnderTest<Window> m_under;
};

// Puts a readable word in place of the type's index in the test names, so that a failure tells
// which window it came from.
struct WindowNames {
    template <class Window>
    static std::string GetName(int) {
        // Whatever is not the headless window is named "Fake"; a third type added to the list
        // needs a branch of its own here to be told apart.
        return std::is_same_v<Window, CHeadlessMainWindow> ? "Headless" : "Fake";
    }
};

using Windows = ::testing::Types<CHeadlessMainWindow, FakeMainWindow>;
// Each TYPED_TEST of this suite runs once per type in the list, so an expectation written below
// binds the headless window and the fake alike.
TYPED_TEST_SUITE(MainWindowViewTest, Windows, WindowNames);

// For the three choices -1 means that nothing is selected. The connect text is the one field with
// a default, and its ampersand is part of the text that reads back.
TYPED_TEST(MainWindowViewTest, StartsHiddenEmptyAndWithNothingSelected) {
    auto& w = this->W();
    EXPECT_FALSE(w.IsWindowVisible());
    EXPECT_EQ(w.DeviceCount(), 0);
    EXPECT_EQ(w.HostText(), "");
    EXPECT_EQ(w.PortText(), "");
    EXPECT_EQ(w.ConnectText(), "&Connect");
    EXPECT_EQ(w.SelectedPlacement(), -1);
    EXPECT_EQ(w.SelectedLoggingLevel(), -1);
    EXPECT_EQ(w.SelectedClientType(), -1);
    EXPECT_FALSE(w.IsClientTypeEnabled());
}

TYPED_TEST(MainWindowViewTest, DeviceRowsKeepOrderTicksAndStatusPerRow) {
    auto& w = this->W();
    for (const char* device : {"100", "201", "2010"}) {
        w.AddDevice(device);
    }
    // The middle row is changed so that a write landing one row too high or too low shows up in
    // the checks of rows 0 and 2.
    w.SetDeviceChecked(1, true);
    w.SetDeviceStatus(1, "OK");

    ASSERT_EQ(w.DeviceCount(), 3);
    const std::vector<std::string> texts = {w.DeviceText(0), w.DeviceText(1), w.DeviceText(2)};
    EXPECT_EQ(texts, (std::vector<std::string>{"100", "201", "2010"}));
    EXPECT_FALSE(w.IsDeviceChecked(0));
    EXPECT_TRUE(w.IsDeviceChecked(1));
    EXPECT_FALSE(w.IsDeviceChecked(2));
    EXPECT_EQ(w.DeviceStatus(0), "");
    EXPECT_EQ(w.DeviceStatus(1), "OK");

    // Both settings can be undone on the same row: false takes the tick away and an empty text
    // takes the status away.
    w.SetDeviceChecked(1, false);
    w.SetDeviceStatus(1, "");
    EXPECT_FALSE(w.IsDeviceChecked(1));
    EXPECT_EQ(w.DeviceStatus(1), "");

    // Clearing starts the numbering again, so "300" becomes row 0 and has neither tick nor status.
    w.ClearDevices();
    EXPECT_EQ(w.DeviceCount(), 0);
    w.AddDevice("300");
    EXPECT_FALSE(w.IsDeviceChecked(0)) << "a new row starts unticked";
    EXPECT_EQ(w.DeviceStatus(0), "");
}

TYPED_TEST(MainWindowViewTest, RowsOutsideTheListReadEmptyAndIgnoreWrites) {
    auto& w = this->W();
    w.AddDevice("201");
    // With one row the valid index is 0. The values are one below it, one past the end and one
    // further out. The writes come before the reads, so a write that made a row or kept a value
    // would show in the reads.
    for (int row : {-1, 1, 5}) {
        w.SetDeviceChecked(row, true);
        w.SetDeviceStatus(row, "OK");
        EXPECT_EQ(w.DeviceText(row), "") << row;
        EXPECT_FALSE(w.IsDeviceChecked(row)) << row;
        EXPECT_EQ(w.DeviceStatus(row), "") << row;
    }
    // The real row is checked last: a write for -1 or 5 pulled back into range would have ticked
    // row 0 or set its status, and one that grew the list would have changed the count.
    EXPECT_EQ(w.DeviceCount(), 1);
    EXPECT_FALSE(w.IsDeviceChecked(0));
    EXPECT_EQ(w.DeviceStatus(0), "");
}

// The three texts differ from each other, so a setter that wrote to the wrong field would be
// caught.
TYPED_TEST(MainWindowViewTest, ServerFieldsHoldWhatWasSet) {
    auto& w = this->W();
    w.SetHostText("127.0.0.1");
    w.SetPortText("6090");
    w.SetConnectText("Disconnect");
    EXPECT_EQ(w.HostText(), "127.0.0.1");
    EXPECT_EQ(w.PortText(), "6090");
    EXPECT_EQ(w.ConnectText(), "Disconnect");
}

TYPED_TEST(MainWindowViewTest, SelectionsOutsideTheChoicesSelectNone) {
    struct Case {
        int m_nChosen;
        int m_nPlacement;  // what reads back
        // One column serves both controls because each has two choices, 0 and 1.
        int m_nTwoChoice;  // logging level and client type read back
    };
    // Placement takes 0 to 4, the other two take 0 and 1. So 2 reads back as 2 for the placement
    // but as -1 for the others, 4 is the last placement, and 5 and -1 select none anywhere.
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, -1}, {4, 4, -1}, {5, -1, -1}, {-1, -1, -1}};
    auto& w = this->W();
    for (const Case& c : cases) {
        // Each round first selects something valid. Choosing 5 must then turn placement 3 into -1;
        // a window that ignored the bad index would still read 3, and without this step a -1 left
        // from the round before could hide that.
        w.SelectPlacement(3);
        w.SelectLoggingLevel(1);
        w.SelectClientType(1);
        w.SelectPlacement(c.m_nChosen);
        w.SelectLoggingLevel(c.m_nChosen);
        w.SelectClientType(c.m_nChosen);
        EXPECT_EQ(w.SelectedPlacement(), c.m_nPlacement) << c.m_nChosen;
        EXPECT_EQ(w.SelectedLoggingLevel(), c.m_nTwoChoice) << c.m_nChosen;
        EXPECT_EQ(w.SelectedClientType(), c.m_nTwoChoice) << c.m_nChosen;
    }
    // The last case left the client type at -1, so this also shows that the control can be enabled
    // with nothing selected.
    w.EnableClientType(true);
    EXPECT_TRUE(w.IsClientTypeEnabled());
    w.EnableClientType(false);
    EXPECT_FALSE(w.IsClientTypeEnabled());
}

TYPED_TEST(MainWindowViewTest, ShowAndHideChangeOnlyVisibility) {
    auto& w = this->W();
    w.SetHostText("h");
    w.ShowWindow();
    EXPECT_TRUE(w.IsWindowVisible());
    // Showing a window that is already visible leaves it visible; calls are not counted, so the
    // one HideWindow below is enough to hide it.
    w.ShowWindow();
    EXPECT_TRUE(w.IsWindowVisible());
    w.HideWindow();
    EXPECT_FALSE(w.IsWindowVisible());
    EXPECT_EQ(w.HostText(), "h") << "hiding keeps what was typed";
}

// The window collects its state silently and writes it as a block on ShowWindow. The whole text is
// compared, so a changed label, order or blank fails here.
TEST(HeadlessMainWindowTest, ShowingWritesEveryControlAsLabelAndValue) {
    std::ostringstream out;
    CHeadlessMainWindow window(out);
    window.AddDevice("100");
    window.AddDevice("201");
    window.SetDeviceChecked(1, true);
    window.SetDeviceStatus(1, "OK");
    // The index is turned into its label on writing: 4 gives "Bottom Right", and below it logging
    // level 1 gives "Full" and client type 0 gives "Thick".
    window.SelectPlacement(4);
    window.SetHostText("127.0.0.1");
    window.SetPortText("6090");
    window.SetConnectText("Disconnect");
    window.SelectLoggingLevel(1);
    window.SelectClientType(0);
    window.EnableClientType(true);
    // Must come before ShowWindow, since afterwards the buffer no longer tells when its text was
    // written.
    EXPECT_EQ(out.str(), "") << "nothing is written before the window is shown";

    window.ShowWindow();

    EXPECT_EQ(out.str(),
              "Telephony Devices: 2\n"
              "Telephony Device: [ ] 100 | Status: \n"
              "Telephony Device: [x] 201 | Status: OK\n"
              "Dial Window Placement: Bottom Right\n"
              "Kova Server Hostname / IP address: 127.0.0.1\n"
              "Port: 6090\n"
              "Connect: Disconnect\n"
              "Logging Level: Full\n"
              "Remedy Client Type: Thick\n"
              "Visible: yes\n");
}

// Unset choices are written as "none" and unset texts as nothing after the label. The client type
// adds "(disabled)" since it has not been enabled.
TEST(HeadlessMainWindowTest, AFreshWindowShowsNoneForItsEmptyChoices) {
    std::ostringstream out;
    CHeadlessMainWindow window(out);
    window.ShowWindow();
    EXPECT_EQ(out.str(),
              "Telephony Devices: 0\n"
              "Dial Window Placement: none\n"
              "Kova Server Hostname / IP address: \n"
              "Port: \n"
              "Connect: &Connect\n"
              "Logging Level: none\n"
              "Remedy Client Type: none (disabled)\n"
              "Visible: yes\n");
}

TEST(HeadlessMainWindowTest, FindsTheFirstRowWithExactlyTheText) {
    CHeadlessMainWindow window;
    // The order matters: "2010" stands first to catch a search by prefix, and the repeated "201"
    // to catch a search that returns the last match, which would give 2.
    for (const char* device : {"2010", "201", "201"}) {
        window.AddDevice(device);
    }
    EXPECT_EQ(window.FindDevice("201"), 1);
    EXPECT_EQ(window.FindDevice("2010"), 0);
    EXPECT_EQ(window.FindDevice("20"), -1);
}

// The caption goes in brackets before the text, even when it is empty, as "[]". A line break
// inside the text becomes one blank, CR LF counting as one break, so a box stays on one line.
TEST(HeadlessMessageBoxesTest, WritesOneLineAndAnswersOkOrYes) {
    struct Case {
        std::string m_strCaption;
        std::string m_strText;
        BoxButtons m_buttons;
        int m_nAnswer;
        std::string m_strLine;
    };
    const Case cases[] = {
        {"Kova", "You need to enter the Kova Server hostname", BoxButtons::Ok, AnswerOk,
         "[Kova] You need to enter the Kova Server hostname\n"},
        {"Logoff", "Are you sure you would like to close your extension on Kova Server?",
         BoxButtons::YesNo, AnswerYes,
         "[Logoff] Are you sure you would like to close your extension on Kova Server?\n"},
        {"Kova", "Go on?", BoxButtons::OkCancel, AnswerOk, "[Kova] Go on?\n"},
        {"", "No device selected", BoxButtons::Ok, AnswerOk, "[] No device selected\n"},
        {"Server Error", "first\r\nsecond\nthird", BoxButtons::Ok, AnswerOk,
         "[Server Error] first second third\n"},
    };
    for (const Case& c : cases) {
        // Made anew for each case; a shared stream would still hold the lines of the cases before.
        std::ostringstream err;
        CHeadlessMessageBoxes boxes(err);
        EXPECT_EQ(boxes.ShowBox(c.m_strCaption, c.m_strText, BoxIcon::Warning, c.m_buttons),
                  c.m_nAnswer)
            << c.m_strText;
        EXPECT_EQ(err.str(), c.m_strLine);
    }
}

// The two calls differ in the callback: with one the notice returns 0, with an empty one it
// returns AnswerOk. Both write a line from the first and third arguments.
TEST(HeadlessNoticeWindowTest, ATimedNoticeIsClosedByItsLimitAndAnOrdinaryOneAnsweredOk) {
    std::ostringstream err;
    CHeadlessNoticeWindow notices(err);
    bool handedOut = false;

    EXPECT_EQ(notices.ShowNotice("Kova", "Kova, time remaining: 10", "Form not found",
                                 [&](INoticeWindow::IHandle&) { handedOut = true; }),
              0);
    // ShowNotice has returned without running the callback, so a caller cannot count on having
    // received a handle.
    EXPECT_FALSE(handedOut);
    EXPECT_EQ(notices.ShowNotice("Login Error", "Login Error", "Login failed", {}), AnswerOk);

    EXPECT_EQ(err.str(), "[Kova] Form not found\n[Login Error] Login failed\n");
}

TEST(HeadlessDialogsTest, AnswerAsUnattendedUseNeedsAndSayHow) {
    std::ostringstream err;
    CHeadlessDialogs dialogs(err);
    const std::vector<std::string> devices = {"100", "201", "2010"};

    // Cancel comes back as an empty optional. The line on the stream has the dialog's title and
    // the word Cancel, without the port offered.
    EXPECT_EQ(dialogs.RunServerConnection("6090"), std::nullopt);
    // A preselected row inside the list is taken as the choice: index 1 of the three devices is
    // "201".
    const CExtensionChoice chosen = dialogs.RunExtensionSelection(devices, 1);
    EXPECT_TRUE(chosen.m_bSelect);
    EXPECT_EQ(chosen.m_nSelected, 1);
    // Both ends just outside rows 0 to 2; either one cancels instead of falling back to some other
    // row.
    for (int preselected : {-1, 3}) {
        const CExtensionChoice cancelled = dialogs.RunExtensionSelection(devices, preselected);
        EXPECT_FALSE(cancelled.m_bSelect) << preselected;
    }
    EXPECT_FALSE(dialogs.RunExtensionSelection({}, -1).m_bSelect);
    EXPECT_EQ(dialogs.RunUserLogin("agent"), std::nullopt);
    EXPECT_EQ(dialogs.RunAgentLogin(), std::nullopt);

    // One line for each of the seven calls, in order; the selection cancelled three times is for
    // -1, 3 and the empty list.
    EXPECT_EQ(err.str(),
              "[Kova Server Connection] Cancel\n"
              "[Kova - Extension Selection] Select 201\n"
              "[Kova - Extension Selection] Cancel\n"
              "[Kova - Extension Selection] Cancel\n"
              "[Kova - Extension Selection] Cancel\n"
              "[Login - A R System User] Cancel\n"
              "[Login by Agent ID] Cancel\n");
}

template <class Tray>
class TrayIconTest : public ::testing::Test {
  protected:
    // Both trays are built without arguments, so no holder with a stream is needed as for the
    // windows and boxes.
    Tray m_tray;
};

struct TrayNames {
    template <class Tray>
    static std::string GetName(int) {
        // The comparison is with the headless type alone, so another tray added to the list would
        // also be called "Fake".
        return std::is_same_v<Tray, CHeadlessTrayIcon> ? "Headless" : "Fake";
    }
};

using Trays = ::testing::Types<CHeadlessTrayIcon, test::FakeTrayIcon>;
TYPED_TEST_SUITE(TrayIconTest, Trays, TrayNames);

// An icon is added, removed and added again with another look. Icon and tip must then be those of
// the second call, with nothing left of the first.
TYPED_TEST(TrayIconTest, ShowsTheLastLookAddedUntilRemoved) {
    auto& tray = this->m_tray;
    EXPECT_FALSE(tray.IsShown());
    EXPECT_TRUE(tray.AddIcon(IconUnregistered, "Register Extension"));
    tray.RemoveIcon();
    EXPECT_FALSE(tray.IsShown());
    EXPECT_TRUE(tray.AddIcon(IconRegistered, "Extn Registered"));
    EXPECT_TRUE(tray.IsShown());
    EXPECT_EQ(tray.ShownIcon(), IconRegistered);
    EXPECT_EQ(tray.ShownTip(), "Extn Registered");
    // Set while the icon is shown, so that a menu change that hid the icon would be seen.
    tray.SetMenu({{CmdSelectExtension, "Select &Extension"}, {CmdExit, "E&xit"}}, 0);
    EXPECT_TRUE(tray.IsShown()) << "setting the menu leaves the icon as it is";
}

template <class Boxes>
struct BoxesUnderTest {
    // The stream stands before the boxes, which are constructed from it and must not outlive it.
    std::ostringstream m_err;
    Boxes m_boxes{m_err};
};
// The fake takes no stream. Its member has the same name as in the general form, so the test body
// fits both.
template <>
struct BoxesUnderTest<test::FakeMessageBoxes> {
    test::FakeMessageBoxes m_boxes;
};

template <class Boxes>
class MessageBoxesTest : public ::testing::Test {
  protected:
    BoxesUnderTest<Boxes> m_under;
};

struct BoxesNames {
    template <class Boxes>
    static std::string GetName(int) {
        return std::is_same_v<Boxes, CHeadlessMessageBoxes> ? "Headless" : "Fake";
    }
};

using AllBoxes = ::testing::Types<CHeadlessMessageBoxes, test::FakeMessageBoxes>;
// Holds the fake to the same answers as the headless boxes, so tests that use the fake without
// preparing it see what an unattended run would give.
TYPED_TEST_SUITE(MessageBoxesTest, AllBoxes, BoxesNames);

TYPED_TEST(MessageBoxesTest, UnattendedBoxesAnswerOkAndQuestionsYes) {
    // Called through the interface, so both types are tested by the same virtual call that code
    // holding an IMessageBoxes would make.
    IMessageBoxes& boxes = this->m_under.m_boxes;
    // Icon and buttons both vary over the three calls. Warning with Ok and None with OkCancel give
    // AnswerOk, while Question with YesNo gives AnswerYes.
    EXPECT_EQ(boxes.ShowBox("Kova", "text", BoxIcon::Warning, BoxButtons::Ok), AnswerOk);
    EXPECT_EQ(boxes.ShowBox("Kova", "text", BoxIcon::None, BoxButtons::OkCancel), AnswerOk);
    EXPECT_EQ(boxes.ShowBox("Logoff", "text", BoxIcon::Question, BoxButtons::YesNo), AnswerYes);
}

}  // namespace
}  // namespace kova
