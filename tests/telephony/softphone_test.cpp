// The softphone presenter over the port fakes: opening with the clipboard, the line check of
// every button, each button's request and its log line on failure, and the "Calls" list, the
// status and the Dial/Hangup label as events arrive, with connection ids matched exactly.
#include "telephony/softphone.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/data_folder.h"
#include "support/fake_cti_link.h"
#include "support/fake_phone_views.h"
#include "support/fake_ui.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

using test::RecordedRequest;
using Texts = std::vector<std::string>;

// Shared start of the refusal texts. It ends in a blank because each case appends the rest of the
// sentence directly.
constexpr const char* kLead =
    "You need to be connected to Kova Server and an extension registered before you can ";

// The texts of the log's lines, without their time stamps.
Texts LogTexts() {
    std::istringstream in(test::ReadFile(GetLogFilePath()));
    Texts texts;
    for (std::string line; std::getline(in, line);) {
        // Cuts 25 characters from the front and one from the end. A 30-character line gives the 4
        // characters at positions 25 to 28, one of exactly 26 gives an empty text that still
        // counts, and shorter lines are skipped.
        if (line.size() >= 26) {
            texts.push_back(line.substr(25, line.size() - 26));
        }
    }
    return texts;
}

// Leaves m_nKind at its default, which the softphone treats as an event. A test that needs another
// kind sets it on the returned message.
CCtiMessage Event(int type, std::int32_t connId, std::int32_t prevConnId = 0,
                  const std::string& userData = {}) {
    CCtiMessage message;
    message.m_event.m_nType = type;
    message.m_event.m_nConnId = connId;
    message.m_event.m_nPrevConnId = prevConnId;
    message.m_event.m_strUserData = userData;
    return message;
}

// Wires one softphone to the fakes. A test acts through m_view and Deliver, then reads the outcome
// back from m_link, m_boxes, m_view and the log.
class SoftphoneTest : public ::testing::Test {
  protected:
    // The line starts connected and registered, so a test that checks refusals has to switch one
    // of these off. The two extensions differ on purpose: "201" in a request shows that the
    // registered one was used, not "300".
    SoftphoneTest() {
        m_line.SetConnected(true);
        m_line.SetThisDN("300");
        m_line.SetRegisteredDN("201");
        m_line.SetRegistered(true);
    }

    // A failed ASSERT leaves only this helper, not the test that called it, so the test body still
    // runs on after a failed opening.
    void Open() {
        m_softphone.Open();
        ASSERT_TRUE(m_view.IsOpen());
    }
    // Events for a closed window are dropped here and never reach the softphone. A test of what
    // the softphone itself does with them must call AddEvent directly.
    void Deliver(const CCtiMessage& message) {
        // As the event handling does: only while the window is open.
        if (m_softphone.IsSoftphoneOpen()) {
            m_softphone.AddEvent(message);
        }
    }
    // The one request that went out, or an empty one.
    RecordedRequest OnlyRequest() const {
        const std::vector<RecordedRequest> requests = m_link.Requests();
        // ASSERT_EQ cannot be used in a function that returns a value, so the check goes on after
        // a failure. A test that sends more than once has to call ClearRequests before using this.
        EXPECT_EQ(requests.size(), 1u);
        // front() on an empty vector is undefined, so a missing request becomes an empty one and
        // the caller's comparison fails cleanly.
        return requests.empty() ? RecordedRequest{} : requests.front();
    }

    // Members are built in this order and destroyed in reverse, so the environment is in place
    // before the fakes and the softphone exist and outlasts them.
    test::TempEnvironment m_env;
    test::FakeCtiLink m_link;
    CLineState m_line;
    test::FakeMessageBoxes m_boxes;
    test::FakeSoftphoneView m_view;
    test::FakeClipboard m_clipboard;
    // Must stay below the fakes: its ports are made from them, so they have to be constructed
    // first and destroyed later.
    CSoftphone m_softphone{CSoftphonePorts{m_link, m_line, m_boxes, m_view, &m_clipboard}};
};

TEST_F(SoftphoneTest, OpeningIsTopmostAndTakesTheClipboardsNumber) {
    struct Case {
        std::optional<std::string> m_clipboard;
        std::string m_strDestination;
        bool m_bSelected;
    };
    const std::string fifty(50, '7');
    // "é" is two bytes; cutting at 49 bytes would split the one that starts at byte 48.
    const std::string accented = std::string(48, '1') + "\xC3\xA9" + "9";
    // A missing clipboard text and an empty one both leave the field empty and unselected. Of the
    // 50 sevens 49 remain, while the 51-byte accented text stops at 48 so that no half character
    // is left behind.
    const Case cases[] = {
        {std::nullopt, "", false},
        {"", "", false},
        {"(20) 1", "(20) 1", true},
        {fifty, fifty.substr(0, 49), true},
        {accented, std::string(48, '1'), true},
    };
    for (const Case& c : cases) {
        m_clipboard.Set(c.m_clipboard);
        m_softphone.Open();
        EXPECT_TRUE(m_view.IsTopmost());
        EXPECT_TRUE(m_softphone.IsSoftphoneOpen());
        EXPECT_EQ(m_view.DestinationText(), c.m_strDestination);
        EXPECT_EQ(m_view.IsDestinationSelected(), c.m_bSelected);
        // Closing is part of each round. Open on a window that is still open only focuses it, and
        // the next case would then see the previous destination.
        m_view.Press(SoftphoneClose);
        EXPECT_FALSE(m_softphone.IsSoftphoneOpen());
        EXPECT_FALSE(m_view.IsOpen());
    }
}

TEST_F(SoftphoneTest, AClipboardNumberInBracketsDialsWithoutBlanksAndBrackets) {
    m_clipboard.Set("(20) 1");
    Open();
    m_view.TypeUserData("ticket 42");
    m_view.Press(SoftphoneDial);
    // The parameters are extension, destination, user data and "2000". The second "201" is the
    // clipboard's "(20) 1" after Dial removed the brackets and the blank; it equals the extension
    // only by the choice of the number.
    EXPECT_EQ(OnlyRequest(),
              (RecordedRequest{RequestMakeCall, {"201", "201", "ticket 42", "2000"}}));
    EXPECT_EQ(m_view.DialText(), "&Hangup");
}

TEST_F(SoftphoneTest, WithoutAClipboardTheDestinationStartsEmpty) {
    test::FakeSoftphoneView view;
    // The clipboard port is a pointer and may be null, unlike the others. A separate view keeps
    // this softphone's window apart from the fixture's.
    CSoftphone softphone(CSoftphonePorts{m_link, m_line, m_boxes, view, nullptr});
    softphone.Open();
    EXPECT_TRUE(view.IsOpen());
    EXPECT_EQ(view.DestinationText(), "");
}

TEST_F(SoftphoneTest, TheTrayCommandFocusesAnOpenSoftphoneInsteadOfOpeningASecond) {
    Open();
    Deliver(Event(EventAlerting, 5));
    m_softphone.Open();
    // The second Open raised the focus count and left the open count at 1, and the row for call 5
    // was not cleared.
    EXPECT_EQ(m_view.OpenCount(), 1);
    EXPECT_EQ(m_view.FocusCount(), 1);
    EXPECT_EQ(m_view.Rows(), Texts{"5"}) << "the open window keeps what it shows";

    m_view.Press(SoftphoneClose);
    // Call 6 is stopped by Deliver, but call 7 goes straight into the closed softphone. Neither
    // may turn up in the list after the window is opened again.
    Deliver(Event(EventAlerting, 6));
    m_softphone.AddEvent(Event(EventAlerting, 7));
    m_softphone.Open();
    EXPECT_EQ(m_view.OpenCount(), 2);
    EXPECT_TRUE(m_view.Rows().empty()) << "a reopened window starts afresh";
    EXPECT_EQ(m_view.Status(), "");
}

TEST_F(SoftphoneTest, EveryButtonButCloseNeedsAConnectedAndRegisteredLine) {
    struct Case {
        int m_nButton;
        std::string m_strText;
    };
    // Initiate Transfer shares its text with Dial, and the two forwarding buttons share one as
    // well; the other texts occur once.
    const Case cases[] = {
        {SoftphoneDial, std::string(kLead) + "perform a Dial or Hangup operation"},
        {SoftphoneInitiateTransfer, std::string(kLead) + "perform a Dial or Hangup operation"},
        {SoftphoneAnswer, std::string(kLead) + "answer a call"},
        {SoftphoneCompleteTransfer, std::string(kLead) + "complete transfer"},
        {SoftphoneInitiateConference, std::string(kLead) + "initiate conference"},
        {SoftphoneCompleteConference, std::string(kLead) + "perform a Conference operation"},
        {SoftphoneForward, std::string(kLead) + "perform a Forwarding operation"},
        {SoftphoneCancelForward, std::string(kLead) + "perform a Forwarding operation"},
    };
    Open();
    // With a destination filled in, the box about a missing destination cannot be mistaken for the
    // one from the line check.
    m_view.TypeDestination("555");
    for (const bool connected : {false, true}) {
        m_line.SetConnected(connected);
        // Exactly one of the two conditions fails in each round: first registered without a
        // connection, then connected without a registration. A check that looked at only one of
        // them would fail here.
        m_line.SetRegistered(!connected);
        for (const Case& c : cases) {
            const std::size_t before = m_boxes.Boxes().size();
            m_view.Press(c.m_nButton);
            // Requires one new box per press. It is an ASSERT because the next check reads the
            // last box, which would otherwise be an older one.
            ASSERT_EQ(m_boxes.Boxes().size(), before + 1) << c.m_nButton;
            EXPECT_EQ(m_boxes.Boxes().back(), (test::RecordedBox{"Kova Client", c.m_strText,
                                                                 BoxIcon::None, BoxButtons::Ok}))
                << c.m_nButton;
        }
    }
    EXPECT_TRUE(m_link.Requests().empty());
    EXPECT_EQ(m_view.DialText(), "&Dial") << "a refused Dial leaves the label";

    // The line is still unregistered at this point, left so by the second round of the loop.
    m_view.Press(SoftphoneClose);
    EXPECT_FALSE(m_softphone.IsSoftphoneOpen()) << "Close needs no line";
}

TEST_F(SoftphoneTest, EachButtonSendsItsRequestForTheRegisteredExtension) {
    struct Case {
        int m_nButton;
        RecordedRequest m_request;
    };
    // Only Dial strips the destination to "5550123"; transfer, conference and forwarding send
    // "(555) 0123" as typed. The "9" in the initiating requests is the selected row, while the
    // completing ones take both rows in list order. Dial may stand here only once, since pressing
    // it turns the label to "&Hangup" and a second press would clear the call.
    const Case cases[] = {
        {SoftphoneDial, {RequestMakeCall, {"201", "5550123", "case 7", "2000"}}},
        {SoftphoneAnswer, {RequestAnswerCall, {"201", "0", "2000"}}},
        {SoftphoneInitiateTransfer,
         {RequestInitiateTransfer, {"201", "(555) 0123", "9", "case 7", "2000"}}},
        {SoftphoneCompleteTransfer, {RequestCompleteTransfer, {"201", "5", "9", "2000"}}},
        {SoftphoneInitiateConference,
         {RequestInitiateConference, {"201", "(555) 0123", "9", "case 7", "2000"}}},
        {SoftphoneCompleteConference, {RequestCompleteConference, {"201", "5", "9", "2000"}}},
        {SoftphoneForward, {RequestSetForward, {"201", "(555) 0123", "0", "2000"}}},
        {SoftphoneCancelForward, {RequestCancelForward, {"201", "0", "2000"}}},
    };
    Open();
    Deliver(Event(EventAlerting, 5));
    Deliver(Event(EventInitiated, 9));
    // Initiated turned the label to "&Hangup"; Dial is to dial.
    m_softphone.UpdateDialButton("Error");
    // Rows count from 0, so this picks call 9. It has to follow the two events, which create the
    // rows.
    m_view.Select(1);
    m_view.TypeDestination("(555) 0123");
    m_view.TypeUserData("case 7");
    for (const Case& c : cases) {
        // Requests pile up in the fake, and OnlyRequest accepts just one.
        m_link.ClearRequests();
        m_view.Press(c.m_nButton);
        EXPECT_EQ(OnlyRequest(), c.m_request) << c.m_nButton;
    }
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_TRUE(LogTexts().empty()) << "successful requests write nothing";
}

TEST_F(SoftphoneTest, DialTurnsIntoHangupAtOnceAndClearedTurnsItBack) {
    Open();
    // A failing result is set up front to show that the label does not wait for, or depend on,
    // success.
    m_link.SetResult(RequestMakeCall, -1);
    m_view.TypeDestination("201");
    m_view.Press(SoftphoneDial);
    EXPECT_EQ(m_view.DialText(), "&Hangup") << "whatever the request's result";

    // Call 3 was never in the list, yet its Cleared event still sets the status and the label.
    Deliver(Event(EventCleared, 3));
    EXPECT_EQ(m_view.DialText(), "&Dial");
    EXPECT_EQ(m_view.Status(), "Cleared");

    m_view.SetDialText("&Hangup");
    // Forgets the earlier MakeCall so that OnlyRequest sees the hangup alone.
    m_link.ClearRequests();
    m_view.Press(SoftphoneDial);
    EXPECT_EQ(OnlyRequest(), (RecordedRequest{RequestClearCall, {"201", "0", "2000"}}));
    EXPECT_EQ(m_view.DialText(), "&Dial");

    // The label is compared without regard to case; anything but "&Dial" hangs up.
    for (const std::string& label : {std::string("&DIAL"), std::string("Dial")}) {
        m_view.SetDialText(label);
        m_link.ClearRequests();
        m_view.Press(SoftphoneDial);
        // "&DIAL" differs from "&Dial" only in case and still dials. "Dial" lacks the ampersand,
        // so it does not match and clears the call.
        EXPECT_EQ(OnlyRequest().m_nType, label == "&DIAL" ? RequestMakeCall : RequestClearCall)
            << label;
    }
}

TEST_F(SoftphoneTest, AFailedOrRefusedRequestIsOnlyLogged) {
    struct Case {
        int m_nButton;
        int m_nRequestType;
        int m_nResult;
        std::string m_strLog;
    };
    // A result of 0 is logged just like a negative one. The order matters for the first two rows:
    // the first press finds "&Dial" and sends MakeCall, which turns the label to "&Hangup", so the
    // second press sends ClearCall. The held and consult ids 5 and 9 are the two rows in list
    // order.
    const Case cases[] = {
        {SoftphoneDial, RequestMakeCall, -1, "MakeCall error: -1"},
        {SoftphoneDial, RequestClearCall, 0, "ClearCall error: 0"},
        {SoftphoneInitiateTransfer, RequestInitiateTransfer, -12,
         "InitiateTransfer error: -12, extn: 201, destination: 4000, connid: 9"},
        {SoftphoneCompleteTransfer, RequestCompleteTransfer, -1,
         "CompleteTransfer error: -1, held connID: 5, consult connid: 9"},
        {SoftphoneInitiateConference, RequestInitiateConference, -3,
         "InitiateConference error: -3, extn: 201, destination: 4000, connid: 9"},
        {SoftphoneCompleteConference, RequestCompleteConference, 0,
         "CompleteConference error: 0, extn: 201, held connid: 5, consult connid: 9"},
        {SoftphoneForward, RequestSetForward, -1, "SetForward error: -1, destination: 4000"},
        {SoftphoneCancelForward, RequestCancelForward, -7, "CancelForward error: -7, Extn: 201"},
    };
    Open();
    Deliver(Event(EventAlerting, 5));
    Deliver(Event(EventAlerting, 9));
    // Selects call 9, the id expected in the log lines of the two initiating requests.
    m_view.Select(1);
    m_view.TypeDestination("4000");
    for (const Case& c : cases) {
        m_link.SetResult(c.m_nRequestType, c.m_nResult);
    }
    for (const Case& c : cases) {
        m_view.Press(c.m_nButton);
    }
    Texts expected;
    for (const Case& c : cases) {
        expected.push_back(c.m_strLog);
    }
    // Compares the whole list, so an extra line, a missing one or a different order fails too.
    EXPECT_EQ(LogTexts(), expected);
    EXPECT_TRUE(m_boxes.Boxes().empty()) << "the agent sees nothing";

    // Answer's result is not looked at.
    m_link.SetResult(RequestAnswerCall, -1);
    m_view.Press(SoftphoneAnswer);
    EXPECT_EQ(LogTexts().size(), expected.size());
}

TEST_F(SoftphoneTest, TransferConferenceAndForwardingNeedADestination) {
    struct Case {
        int m_nButton;
        std::string m_strText;
    };
    const Case cases[] = {
        {SoftphoneInitiateTransfer, "You must enter a transfer destination"},
        {SoftphoneInitiateConference, "You must enter a conference destination"},
        {SoftphoneForward, "You must enter a forwarding destination"},
    };
    Open();
    // The destination field is left untouched and therefore empty. These boxes have an empty
    // title, unlike the "Kova Client" boxes of the line check.
    for (const Case& c : cases) {
        m_view.Press(c.m_nButton);
        EXPECT_EQ(m_boxes.Boxes().back(),
                  (test::RecordedBox{"", c.m_strText, BoxIcon::None, BoxButtons::Ok}));
    }
    EXPECT_TRUE(m_link.Requests().empty());

    m_view.Press(SoftphoneDial);
    // Three parameters instead of four: the empty destination keeps its place, while empty user
    // data is left out altogether.
    EXPECT_EQ(OnlyRequest(), (RecordedRequest{RequestMakeCall, {"201", "", "2000"}}))
        << "Dial sends an empty destination anyway";
}

TEST_F(SoftphoneTest, FieldsAreReadUpToTheirLengths) {
    const std::string destination = std::string(60, '1') + std::string(40, '2') + "3";
    const std::string userData(300, 'u');
    const std::string user254(254, 'u');
    Open();
    // The text has 101 characters: 60 ones, 40 twos and a three. Dial and transfer send the first
    // 59, all ones; conference and forwarding send 99, which is 60 ones and 39 twos. The change of
    // digit makes the two limits easy to tell apart in a failure.
    m_view.TypeDestination(destination);
    m_view.TypeUserData(userData);
    for (int button : {SoftphoneDial, SoftphoneInitiateTransfer, SoftphoneInitiateConference,
                       SoftphoneForward}) {
        m_view.Press(button);
    }
    const std::vector<RecordedRequest> requests = m_link.Requests();
    // Must be an ASSERT, because the lines below index the four requests in the order the buttons
    // were pressed.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].m_args, (Texts{"201", destination.substr(0, 59), user254, "2000"}));
    EXPECT_EQ(requests[1].m_args, (Texts{"201", destination.substr(0, 59), "0", user254, "2000"}));
    // Conference reads as much user data as the others: a parameter carries 255 bytes at most.
    EXPECT_EQ(requests[2].m_args, (Texts{"201", destination.substr(0, 99), "0", user254, "2000"}));
    EXPECT_EQ(requests[3].m_args, (Texts{"201", destination.substr(0, 99), "0", "2000"}));
}

TEST_F(SoftphoneTest, CompletingNeedsTwoCallsAndAnswerNeverNamesOne) {
    Open();
    Deliver(Event(EventAlerting, 5));
    // Even with its only row selected, a list of one call yields "0" for both ids when completing,
    // and Answer sends "0" as well.
    m_view.Select(0);
    m_view.Press(SoftphoneCompleteTransfer);
    m_view.Press(SoftphoneCompleteConference);
    m_view.Press(SoftphoneAnswer);
    EXPECT_EQ(m_link.Requests(), (std::vector<RecordedRequest>{
                                     {RequestCompleteTransfer, {"201", "0", "0", "2000"}},
                                     {RequestCompleteConference, {"201", "0", "0", "2000"}},
                                     {RequestAnswerCall, {"201", "0", "2000"}},
                                 }));

    // The second row is what makes completion name real ids: the first row is sent as held, the
    // second as consult. The selection plays no part.
    Deliver(Event(EventAlerting, 9));
    m_link.ClearRequests();
    m_view.Press(SoftphoneCompleteTransfer);
    EXPECT_EQ(OnlyRequest(), (RecordedRequest{RequestCompleteTransfer, {"201", "5", "9", "2000"}}));
}

TEST_F(SoftphoneTest, CallsFollowTheEventsWithIdsMatchedExactly) {
    // One event, then the rows and status expected after it. Steps build on each other, so
    // inserting or removing one changes what the later ones must expect.
    struct Step {
        int m_nType;
        std::int32_t m_nConnId;
        std::int32_t m_nPrevConnId;
        Texts m_rows;
        std::string m_strStatus;
    };
    // Ids that share digits (12, 123, 1, 59, 9) catch matching by part of the text: clearing 123
    // must leave 12. Connected adds a row only if the id is not listed, but a repeated Alerting
    // adds a second 7, and one Cleared removes both. PartyChanged puts the new id in the old one's
    // place, 5 to 9 to 59. Queued leaves the status at "Busy", and clearing the unlisted -4
    // changes only the status.
    const Step steps[] = {
        {EventAlerting, 12, 0, {"12"}, "Alerting"},
        {EventConnected, 12, 0, {"12"}, "Connected"},
        {EventConnected, 123, 0, {"12", "123"}, "Connected"},
        {EventCleared, 123, 0, {"12"}, "Cleared"},
        {EventInitiated, 1, 0, {"12", "1"}, "Initiated"},
        {EventDiverted, 1, 0, {"12"}, "Diverted"},
        {EventAlerting, 7, 0, {"12", "7"}, "Alerting"},
        {EventAlerting, 7, 0, {"12", "7", "7"}, "Alerting"},
        {EventCleared, 7, 0, {"12"}, "Cleared"},
        {EventAlerting, 5, 0, {"12", "5"}, "Alerting"},
        {EventPartyChanged, 9, 5, {"12", "9"}, "PartyChanged"},
        {EventPartyChanged, 59, 9, {"12", "59"}, "PartyChanged"},
        {EventHeld, 12, 0, {"12", "59"}, "Held"},
        {EventRetrieved, 12, 0, {"12", "59"}, "Retrieved"},
        {EventDestinationBusy, 12, 0, {"12", "59"}, "Busy"},
        {EventQueued, 12, 0, {"12", "59"}, "Busy"},
        {EventCleared, -4, 0, {"12", "59"}, "Cleared"},
        {EventAlerting, -4, 0, {"12", "59", "-4"}, "Alerting"},
    };
    Open();
    for (const Step& step : steps) {
        Deliver(Event(step.m_nType, step.m_nConnId, step.m_nPrevConnId));
        EXPECT_EQ(m_view.Rows(), step.m_rows) << step.m_nType << " " << step.m_nConnId;
        EXPECT_EQ(m_view.Status(), step.m_strStatus) << step.m_nType << " " << step.m_nConnId;
    }
    // With 12 and 59 left, Complete XFer transfers exactly those two.
    m_view.Press(SoftphoneCompleteTransfer);
    // The list holds three rows by now, "12", "59" and "-4"; the first two are sent.
    EXPECT_EQ(m_link.Requests().back(),
              (RecordedRequest{RequestCompleteTransfer, {"201", "12", "59", "2000"}}));
    // Row 2 is "-4", which shows that a negative id survives the way from the row's text back into
    // a request. It is parameter 2, after the extension and the destination.
    m_view.Select(2);
    m_view.TypeDestination("4000");
    m_view.Press(SoftphoneInitiateTransfer);
    EXPECT_EQ(m_link.Requests().back().m_args[2], "-4");
}

TEST_F(SoftphoneTest, TheLabelFollowsTheNameShown) {
    struct Case {
        std::string m_strName;
        std::string m_strLabel;
    };
    // The words are searched for anywhere in the name, with case respected: "Not Connected" gives
    // "&Hangup", but "connected" does not. "Busy Cleared" gives "&Dial", so Cleared outweighs
    // Busy. A name with none of the words, even an empty one, also gives "&Dial".
    const Case cases[] = {
        {"Cleared", "&Dial"},
        {"Busy", "&Hangup"},
        {"Connected", "&Hangup"},
        {"Initiated", "&Hangup"},
        {"PartyChanged", "&Hangup"},
        {"Alerting", "&Dial"},
        {"Held", "&Dial"},
        {"connected", "&Dial"},
        {"Busy Cleared", "&Dial"},
        {"Not Connected", "&Hangup"},
        {"", "&Dial"},
    };
    Open();
    for (const Case& c : cases) {
        // A label that neither outcome uses, so a call that left the label alone would be noticed.
        m_view.SetDialText("unchanged");
        m_softphone.UpdateDialButton(c.m_strName);
        EXPECT_EQ(m_view.Status(), c.m_strName);
        EXPECT_EQ(m_view.DialText(), c.m_strLabel) << c.m_strName;
    }
}

TEST_F(SoftphoneTest, OnlyEventsAreLookedAtAndUserDataStaysUntilNewUserData) {
    Open();
    Deliver(Event(EventAlerting, 5, 0, "account 77"));
    EXPECT_EQ(m_view.UserDataLine(), "account 77");
    // This event carries empty user data, which must not wipe the text shown.
    Deliver(Event(EventConnected, 5));
    EXPECT_EQ(m_view.UserDataLine(), "account 77");
    EXPECT_EQ(m_view.Status(), "Connected");

    // A type without a name shows nothing, but its user data is still shown.
    Deliver(Event(EventPrivateData, 5, 0, "private"));
    EXPECT_EQ(m_view.Status(), "Connected");
    EXPECT_EQ(m_view.UserDataLine(), "private");

    // Filled like a Cleared event for the listed call, with new user data. If the kind were not
    // checked, row 5 would vanish and the line would read "ignored".
    CCtiMessage connect = Event(EventCleared, 5, 0, "ignored");
    connect.m_nKind = MessageConnect;
    Deliver(connect);
    EXPECT_EQ(m_view.Rows(), Texts{"5"});
    EXPECT_EQ(m_view.UserDataLine(), "private");
}

TEST_F(SoftphoneTest, AnyTypedTextIsSentAsItIsAndNothingBreaks) {
    // The link's request value ends a text at its NUL; everything before it travels.
    const std::string odd("\r\n\xff\xfe(()) \0", 10);
    // The text was built with an explicit length of 10 so that the NUL at its end belongs to it;
    // without the length the string would stop before it.
    Open();
    m_view.TypeDestination(odd);
    m_view.TypeUserData(odd);
    for (int button :
         std::vector<int>{SoftphoneDial, SoftphoneInitiateTransfer, SoftphoneInitiateConference,
                          SoftphoneForward, 0, -1, 99999}) {
        m_view.Press(button);
    }
    const std::vector<RecordedRequest> requests = m_link.Requests();
    // Seven presses but four requests: the ids 0, -1 and 99999 belong to no button and send
    // nothing.
    ASSERT_EQ(requests.size(), 4u);
    // Dial removes the brackets and the blank but keeps the line break and the two bytes that are
    // not valid UTF-8. The transfer below keeps the brackets and the blank too.
    EXPECT_EQ(requests[0].m_args[1], "\r\n\xff\xfe");
    EXPECT_EQ(requests[1].m_args[1], "\r\n\xff\xfe(()) ");
}

TEST(CallRowNumberTest, ReadsTheNumberAtTheStartOfTheText) {
    struct Case {
        std::string m_strText;
        std::int32_t m_nNumber;
    };
    // Text after the number is ignored, but a leading blank already makes the result 0, as does a
    // number too large for 32 bits. Both limits of the range still pass. The lowest one is written
    // as LL because 2147483648 without its sign does not fit a 32-bit int.
    const Case cases[] = {{"12", 12},
                          {"12abc", 12},
                          {"-4", -4},
                          {"abc", 0},
                          {"", 0},
                          {" 5", 0},
                          {"2147483647", 2147483647},
                          {"99999999999", 0},
                          {"-2147483648", -2147483648LL}};
    for (const Case& c : cases) {
        EXPECT_EQ(CallRowNumber(c.m_strText), c.m_nNumber) << c.m_strText;
    }
}

}  // namespace
}  // namespace kova
