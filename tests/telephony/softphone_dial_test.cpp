// Dialling a destination handed in from outside the softphone window: it opens (or focuses) the
// window with the number in it and takes "&Dial"'s path, its line check and texts included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_cti_link.h"
#include "support/fake_phone_views.h"
#include "support/fake_ui.h"
#include "support/temp_environment.h"
#include "telephony/softphone.h"

namespace kova {
namespace {

using test::RecordedRequest;

// Drives CSoftphone::DialDestination through a table of line states and window states, with fakes
// for the link, the view, the boxes and the clipboard. Each case sets the line, may open the
// window beforehand, dials once, and then checks the window, the requests sent and the boxes
// shown. The cases share one softphone and its fakes, so counts are taken relative to the start of
// a case and the window is closed at its end. This text is expected when the line check fails.
constexpr const char* kNotReady =
    "You need to be connected to Kova Server and an extension registered before you can "
    "perform a Dial or Hangup operation";

class SoftphoneDialTest : public ::testing::Test {
  protected:
    test::TempEnvironment m_env;
    test::FakeCtiLink m_link;
    CLineState m_line;
    test::FakeMessageBoxes m_boxes;
    test::FakeSoftphoneView m_view;
    test::FakeClipboard m_clipboard;
    // Declared last, because it is built from the members above and must be destroyed before them.
    CSoftphone m_softphone{CSoftphonePorts{m_link, m_line, m_boxes, m_view, &m_clipboard}};
};

TEST_F(SoftphoneDialTest, DialsLikeTheDialButtonWhateverTheWindowShowed) {
    struct Case {
        const char* m_szName;
        bool m_bConnected;
        bool m_bRegistered;
        bool m_bOpenBefore;  // the agent had the window open, mid-call ("&Hangup")
        std::string m_strNumber;
        std::vector<RecordedRequest> m_requests;
        std::vector<std::string> m_boxes;
    };
    // Text typed as user data travels between the number and "2000"; without it that argument is
    // left out, not sent empty.
    const std::vector<Case> cases = {
        {"registered, closed",
         true,
         true,
         false,
         "+15550100",
         {{RequestMakeCall, {"201", "+15550100", "2000"}}},
         {}},
        {"registered, open mid-call",
         true,
         true,
         true,
         "2002",
         {{RequestMakeCall, {"201", "2002", "case 7", "2000"}}},
         {}},
        {"connected, not registered", true, false, false, "2002", {}, {kNotReady}},
        {"not connected", false, false, true, "2002", {}, {kNotReady}},
        // As "&Dial" with an empty field: the request goes out and the link refuses it.
        {"empty destination", true, true, false, "", {{RequestMakeCall, {"201", "", "2000"}}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_szName);
        m_line.SetConnected(c.m_bConnected);
        // Set in the unregistered cases too, so the refusal there comes from the registration flag
        // and not from a missing number.
        m_line.SetRegisteredDN("201");
        m_line.SetRegistered(c.m_bRegistered);
        // Differs from all the numbers in the table, so a destination filled from the clipboard
        // would be noticed.
        m_clipboard.Set("999");
        if (c.m_bOpenBefore) {
            m_softphone.Open();
            m_view.TypeUserData("case 7");
            // With this label a plain press of the button would hang up; the call must still go
            // out.
            m_view.SetDialText("&Hangup");
        }
        // Drops whatever the set-up sent, so that only requests from DialDestination are compared.
        m_link.ClearRequests();
        const std::size_t boxesBefore = m_boxes.Boxes().size();
        const int opensBefore = m_view.OpenCount();

        m_softphone.DialDestination(c.m_strNumber);

        EXPECT_TRUE(m_softphone.IsSoftphoneOpen());
        EXPECT_EQ(m_view.OpenCount(), opensBefore + (c.m_bOpenBefore ? 0 : 1))
            << "an open window is focused, not opened again";
        EXPECT_EQ(m_view.DestinationText(), c.m_strNumber) << "not the clipboard's";
        EXPECT_EQ(m_link.Requests(), c.m_requests);
        std::vector<std::string> boxes;
        for (std::size_t i = boxesBefore; i < m_boxes.Boxes().size(); ++i) {
            EXPECT_EQ(m_boxes.Boxes()[i].m_strCaption, "Kova Client");
            boxes.push_back(m_boxes.Boxes()[i].m_strText);
        }
        EXPECT_EQ(boxes, c.m_boxes);
        // "&Dial" remains only when no request went out and the window was newly opened. The empty
        // destination sends a request, so it ends with "&Hangup" as well.
        EXPECT_EQ(m_view.DialText(),
                  c.m_requests.empty() && !c.m_bOpenBefore ? "&Dial" : "&Hangup");
        // Without this the next case would find the window open and its expected open count would
        // be wrong.
        m_view.Press(SoftphoneClose);
    }
}

}  // namespace
}  // namespace kova
