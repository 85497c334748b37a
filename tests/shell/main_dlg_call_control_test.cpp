// Another program's control of the line through the main window: its dial goes through the
// softphone once the line is ready, and ringing, answered and ended calls are told with the
// data their events carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_dlg_fixture.h"

namespace kova {
namespace {

using test::RecordedRequest;

// Runs the main window over fakes in the place of the outside program, once asking for a dial and
// twice listening for calls. A dial goes in through CallControl and is judged by its outcome and
// by what the fake link was asked to send. In the other direction, events delivered on the link
// come out as notices, which the listener keeps in the order they arrive. The main window takes
// the listener when it is built, so m_pCallEvents has to be set before MakeDlg, and the line
// registered after that.
class RecordingCallListener : public ICallEventListener {
  public:
    struct CHeard {
        std::string m_strKind;
        CCallNotice m_call;
    };
    void OnCallRinging(const CCallNotice& call) override { m_heard.push_back({"ringing", call}); }
    void OnCallAnswered(const CCallNotice& call) override { m_heard.push_back({"answered", call}); }
    void OnCallEnded(const CCallNotice& call) override { m_heard.push_back({"ended", call}); }
    std::vector<CHeard> m_heard;
};

class MainDlgCallControlTest : public MainDlgTest {
  protected:
    void StartRegistered() {
        StartConnected();
        Register("201", 0);
        m_link.ClearRequests();
    }
    std::vector<RecordedRequest> MakeCalls() const { return m_link.RequestsOf(RequestMakeCall); }
};

TEST_F(MainDlgCallControlTest, DialsThroughTheSoftphoneOnceRegistered) {
    StartConnected();
    m_link.ClearRequests();
    // A connected line is not enough: without a registered extension the dial comes back NotReady,
    // and it neither sends a request nor opens a box.
    EXPECT_EQ(m_dlg->CallControl().Dial("2002").m_outcome, CallControlOutcome::NotReady);
    EXPECT_TRUE(m_link.Requests().empty());
    EXPECT_TRUE(m_boxes.Boxes().empty());
    Register("201", 0);
    // Registering sends a request of its own, which would otherwise stand before the dial in
    // RequestTypes.
    m_link.ClearRequests();
    EXPECT_EQ(m_dlg->CallControl().Dial("2002").m_outcome, CallControlOutcome::Sent);
    EXPECT_EQ(RequestTypes(), std::vector<int>{RequestMakeCall});
}

TEST_F(MainDlgCallControlTest, TellsRingingAnsweredAndEndedCallsWithTheirData) {
    RecordingCallListener listener;
    m_pCallEvents = &listener;
    MakeDlg();
    StartRegistered();

    CCtiMessage ringing = Alerting(12);
    ringing.m_event.m_strCallerId = "Jos\xE9 5551234";  // Latin-1, as servers send it
    ringing.m_event.m_strCalledId = "201";
    ringing.m_event.m_strOtherDN = "300";
    ringing.m_event.m_strUserData = "ticket-42";
    ringing.m_event.m_strAgentId = "55";
    ringing.m_event.m_strDigits = "1#";
    ringing.m_event.m_strNWCallId = "nw-9";
    ringing.m_event.m_tTimestamp = 0;
    CCtiMessage answered = ringing;
    answered.m_event.m_nType = EventConnected;
    CCtiMessage ended = ringing;
    ended.m_event.m_nType = EventCleared;
    CCtiMessage diverted = Alerting(13);
    diverted.m_event.m_nType = EventDiverted;
    CCtiMessage held = Alerting(12);
    held.m_event.m_nType = EventHeld;
    // Five messages make four notices: the held one makes none, and the diverted one is told as
    // ended. Connection 13 sets it apart from the cleared call on 12.
    for (const CCtiMessage& message : {ringing, answered, held, ended, diverted}) {
        m_link.Deliver(message);
    }

    ASSERT_EQ(listener.m_heard.size(), 4u);
    EXPECT_EQ(listener.m_heard[0].m_strKind, "ringing");
    EXPECT_EQ(listener.m_heard[1].m_strKind, "answered");
    EXPECT_EQ(listener.m_heard[2].m_strKind, "ended");
    EXPECT_EQ(listener.m_heard[3].m_strKind, "ended");
    const CCallNotice& call = listener.m_heard[0].m_call;
    EXPECT_EQ(call.m_strThisDN, "201");
    EXPECT_EQ(call.m_strOtherDN, "300");
    EXPECT_EQ(call.m_strCallerId, "Jos\xE9 5551234");  // as received; the bus makes it UTF-8
    EXPECT_EQ(call.m_strCalledId, "201");
    EXPECT_EQ(call.m_strUserData, "ticket-42");
    EXPECT_EQ(call.m_strAgentId, "55");
    EXPECT_EQ(call.m_strDigits, "1#");
    EXPECT_EQ(call.m_strNWCallId, "nw-9");
    // Call id 7 and the role come from Alerting; the numeric ids reach the listener as decimal
    // text.
    EXPECT_EQ(call.m_strCallId, "7");
    EXPECT_EQ(call.m_strConnId, "12");
    EXPECT_EQ(call.m_strRole, "RoleDestination");
    EXPECT_EQ(listener.m_heard[3].m_call.m_strConnId, "13");
}

TEST_F(MainDlgCallControlTest, TellsNothingOnceExiting) {
    RecordingCallListener listener;
    m_pCallEvents = &listener;
    MakeDlg();
    StartRegistered();
    m_dlg->OnCommand(CmdExit, NotifyNone);
    // The exit timer has not fired, so the window still exists when this event is delivered; the
    // listener must hear nothing even so.
    m_link.Deliver(Alerting(12));
    EXPECT_TRUE(listener.m_heard.empty());
}

}  // namespace
}  // namespace kova
