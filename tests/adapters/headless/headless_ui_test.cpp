// The headless user interface: the boxes, notices and dialogs with their lines on standard
// error, and the controls that "Open" writes.
#include "adapters/headless/headless_ui.h"
#include "adapters/headless/headless_main_window.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kova {
namespace {

using namespace std::string_literals;

// The setters fill the window's state and one ShowWindow call writes it all, so this single string
// pins the labels, the order of the lines and the closing newline together.
TEST(HeadlessMainWindowTest, ShowingWritesEveryControlAsLabelAndValue) {
    std::ostringstream out;
    CHeadlessMainWindow window(out);
    window.AddDevice("100");
    window.AddDevice("201");
    // Rows count from 0 in the order they were added, so 1 is "201". Row 0 is left alone and shows
    // how an unticked row without a status prints: "[ ]" and nothing after "Status: ".
    window.SetDeviceChecked(1, true);
    window.SetDeviceStatus(1, "OK");
    // Choices are set by index and written as words: placement 4 prints "Bottom Right", logging
    // level 1 "Full" and client type 0 "Thick".
    window.SelectPlacement(4);
    window.SetHostText("127.0.0.1");
    window.SetPortText("6090");
    window.SetConnectText("Disconnect");
    window.SelectLoggingLevel(1);
    window.SelectClientType(0);
    // A fresh window has this control disabled and prints "(disabled)" after its value; enabling
    // it leaves plain "Thick".
    window.EnableClientType(true);
    // The check has to stand before ShowWindow: the comparison below sees the whole buffer and
    // could not tell text written early from text written on showing.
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

// Texts from the server or typed in cannot start a line of their own, nor send a terminal
// escapes: every control character but tab is a blank.
TEST(HeadlessMainWindowTest, OutsideTextsStayOnTheirLineWithoutControlCharacters) {
    std::ostringstream out;
    CHeadlessMainWindow window(out);
    // CR and LF each become a blank, hence the two blanks after "201" in the expected line. The
    // forged row stays inside row 0 and the count stays 1.
    window.AddDevice("201\r\nTelephony Device: [x] 666");
    window.SetDeviceStatus(0, "\x1b[2JOK\a");
    // The s suffix keeps the literal's full length. Passed as a plain char pointer the text would
    // end at the NUL, as "pbx", and the test would not reach the NUL or the tab.
    window.SetHostText("pbx\0\tlocal"s);
    window.SetPortText("60\n90");
    // Octal 177 is DEL, code 127, which a test for codes below 32 would miss. It is written in
    // octal because a hex escape would take the following "c" as another digit.
    window.SetConnectText("Dis\177connect");
    window.ShowWindow();

    EXPECT_EQ(out.str(),
              "Telephony Devices: 1\n"
              "Telephony Device: [ ] 201  Telephony Device: [x] 666 | Status:  [2JOK \n"
              "Dial Window Placement: none\n"
              "Kova Server Hostname / IP address: pbx \tlocal\n"
              "Port: 60 90\n"
              "Connect: Dis connect\n"
              "Logging Level: none\n"
              "Remedy Client Type: none (disabled)\n"
              "Visible: yes\n");
}

// With no rows the device part is just its count line. The connect text has a default, written
// with its ampersand, while the three choices read "none".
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
    // "2010" comes before "201" so that a prefix match would wrongly answer 0, and the second
    // "201" shows that the lowest matching row wins.
    for (const char* device : {"2010", "201", "201"}) {
        window.AddDevice(device);
    }
    EXPECT_EQ(window.FindDevice("201"), 1);
    EXPECT_EQ(window.FindDevice("2010"), 0);
    // "20" begins all three rows but equals none, so the answer is -1.
    EXPECT_EQ(window.FindDevice("20"), -1);
}

TEST(HeadlessMessageBoxesTest, WritesOneLineAndAnswersOkOrYes) {
    struct Case {
        std::string m_strCaption;
        std::string m_strText;
        BoxButtons m_buttons;
        // The answer follows the buttons: Ok and OkCancel give AnswerOk, YesNo gives AnswerYes.
        int m_nAnswer;
        std::string m_strLine;
    };
    // In a box a CR LF pair becomes one blank, so "first\r\nsecond" prints "first second". Other
    // control characters become a blank each: "bell\a escape" gets two, one for the bell and one
    // that was there. The last text needs its s suffix to carry the NUL.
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
        {"Server Error", "bell\a escape\x1b]0;title\x07 nul\0."s, BoxButtons::Ok, AnswerOk,
         "[Server Error] bell  escape ]0;title  nul .\n"},
    };
    for (const Case& c : cases) {
        // A new stream for each case, so that the comparison below sees one box's output and would
        // catch a second line.
        std::ostringstream err;
        CHeadlessMessageBoxes boxes(err);
        EXPECT_EQ(boxes.ShowBox(c.m_strCaption, c.m_strText, BoxIcon::Warning, c.m_buttons),
                  c.m_nAnswer)
            << c.m_strText;
        EXPECT_EQ(err.str(), c.m_strLine);
    }
}

TEST(HeadlessNoticeWindowTest, ATimedNoticeIsClosedByItsLimitAndAnOrdinaryOneAnsweredOk) {
    std::ostringstream err;
    CHeadlessNoticeWindow notices(err);
    bool handedOut = false;

    // This call passes a callback for the handle and gets 0 back, with the callback not run. The
    // written line is made of the first and third arguments; the text with the remaining time does
    // not appear.
    EXPECT_EQ(notices.ShowNotice("Kova", "Kova, time remaining: 10", "Form not found",
                                 [&](INoticeWindow::IHandle&) { handedOut = true; }),
              0);
    EXPECT_FALSE(handedOut);
    EXPECT_EQ(notices.ShowNotice("Login Error", "Login Error", "Login failed", {}), AnswerOk);

    EXPECT_EQ(err.str(), "[Kova] Form not found\n[Login Error] Login failed\n");
}

TEST(HeadlessDialogsTest, AnswerAsUnattendedUseNeedsAndSayHow) {
    std::ostringstream err;
    CHeadlessDialogs dialogs(err);
    // Valid rows are 0 to 2; preselecting 1 therefore selects "201", which the written line names.
    const std::vector<std::string> devices = {"100", "201", "2010"};

    // An empty optional stands for Cancel, and the port passed in is not written.
    EXPECT_EQ(dialogs.RunServerConnection("6090"), std::nullopt);
    const CExtensionChoice chosen = dialogs.RunExtensionSelection(devices, 1, {});
    EXPECT_TRUE(chosen.m_bSelect);
    EXPECT_EQ(chosen.m_nSelected, 1);
    // The values just outside the list: -1 for no preselection and 3, equal to the size, which a
    // bound check off by one would let through.
    for (int preselected : {-1, 3}) {
        const CExtensionChoice cancelled = dialogs.RunExtensionSelection(devices, preselected, {});
        EXPECT_FALSE(cancelled.m_bSelect) << preselected;
    }
    EXPECT_FALSE(dialogs.RunExtensionSelection({}, -1, {}).m_bSelect);
    EXPECT_EQ(dialogs.RunUserLogin("agent"), std::nullopt);
    EXPECT_EQ(dialogs.RunAgentLogin(), std::nullopt);

    // Seven calls give seven lines in call order. The three cancelled selections are those for -1,
    // for 3 and for the empty list.
    EXPECT_EQ(err.str(),
              "[Kova Server Connection] Cancel\n"
              "[Kova - Extension Selection] Select 201\n"
              "[Kova - Extension Selection] Cancel\n"
              "[Kova - Extension Selection] Cancel\n"
              "[Kova - Extension Selection] Cancel\n"
              "[Login - A R System User] Cancel\n"
              "[Login by Agent ID] Cancel\n");
}

}  // namespace
}  // namespace kova
