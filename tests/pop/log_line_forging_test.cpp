// Texts from the server and from callers, carrying CR or LF, through the event handling into
// the desktop-client pop: each leaves the log with exactly the lines a clean text leaves.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/diagnostic_log.h"
#include "remedy_pop_fixture.h"
#include "support/fake_cti_link.h"
#include "support/fake_pop_targets.h"
#include "telephony/call_list.h"
#include "telephony/command_queue_timer.h"
#include "telephony/event_handler.h"
#include "telephony/tray_state.h"

namespace kova {
namespace {

class LogLineForgingTest : public test::RemedyPopTest {
  protected:
    // The log's line count after one alerting call whose event is shaped by change.
    int LinesAfterACall(const std::function<void(CCtiEvent&)>& change,
                        const std::string& fieldItems = test::kFieldItems,
                        const std::string& flags = std::string()) {
        DeleteLogFile();
        m_configuration.OnPrivateData(fieldItems + "alertcallerid=1,alertuserdata=1,alertnwcid=1," +
                                      flags);
        CCallList calls{[] { return CallTime{1700000000}; }};
        test::FakeCtiLink link;
        test::FakeMessageBoxes boxes;
        test::FakeMainWindow window;
        test::FakeTrayIcon trayIcon;
        CTrayState tray{trayIcon};
        test::QuietQueue queue;  // the command queue plays no part in a pop
        test::FakeWebPop web;
        test::FakePopWindow popWindow;
        test::FakeSoftphoneEvents softphone;
        CEventHandler handler{CEventHandlerPorts{link, calls, m_lineState, boxes, window, tray,
                                                 queue, m_configuration, Pop(), web, popWindow,
                                                 softphone}};
        m_lineState.SetConnected(true);
        m_lineState.SetRegistered(true);
        m_lineState.SetThisDN("4001");
        m_lineState.SetRegisteredDN("4001");

        CCtiMessage message;
        CCtiEvent& event = message.m_event;
        event.m_nType = EventAlerting;
        event.m_nConnId = 7;
        event.m_nCallId = 17;
        event.m_nCallType = CallTypeInbound;
        event.m_nRole = Destination;
        event.m_strDN = "4001";
        event.m_strCallerId = "5551234";
        event.m_strCalledId = "4001";
        event.m_strUserData = "ud";
        event.m_strNWCallId = "nw-1";
        change(event);
        handler.HandleEvents(message);

        const std::string log = Log();
        EXPECT_EQ(log.find("\nforged"), std::string::npos) << log;
        int lines = 0;
        for (std::size_t at = 0; (at = log.find('\n', at)) != std::string::npos; ++at) {
            ++lines;
        }
        return lines;
    }
};

TEST_F(LogLineForgingTest, LineBreaksFromOutsideNeverStartALine) {
    const int clean = LinesAfterACall([](CCtiEvent&) {});
    // Guards the comparison: with an almost empty log, equal counts would prove little.
    ASSERT_GT(clean, 3);
    const struct {
        const char* what;
        std::function<void(CCtiEvent&)> change;
    } cases[] = {
        {"caller id", [](CCtiEvent& e) { e.m_strCallerId = "555\r\nforged"; }},
        {"user data", [](CCtiEvent& e) { e.m_strUserData = "ud\nforged\r\nforged"; }},
        {"network call id", [](CCtiEvent& e) { e.m_strNWCallId = "nw\rforged"; }},
        {"called id", [](CCtiEvent& e) { e.m_strCalledId = "4001\nforged"; }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LinesAfterACall(c.change), clean) << c.what;
    }
}

// The caller lookup's qualification (written at every level) quotes the caller's number, and a
// field the desktop client refuses is named by the id the server configured.
TEST_F(LogLineForgingTest, LinesQuotingTheConfigurationOrTheLookupNeverBreak) {
    const auto withCallerField = [](const std::string& id) {
        std::string items = test::kFieldItems;
        // 18 is the length of "callerid=f_caller,": nine characters up to the equals sign and nine
        // for the id with its comma. The text must be present in kFieldItems, since replace throws
        // when find returns npos.
        items.replace(items.find("callerid=f_caller,"), 18, "callerid=" + id + ",");
        return items;
    };
    // Both spellings are refused, so both runs log the same error and differ just in a space
    // against a line break.
    m_standin->RefuseField("f_caller forged");
    m_standin->RefuseField("f_caller\r\nforged");
    const int refused = LinesAfterACall([](CCtiEvent&) {}, withCallerField("f_caller forged"));
    EXPECT_EQ(LinesAfterACall([](CCtiEvent&) {}, withCallerField("f_caller\r\nforged")), refused)
        << "refused field id";
    // The log now holds the second run alone. CR and LF have each become a space, hence the two
    // spaces in the expected id.
    EXPECT_NE(Log().find("GetField(f_caller  forged) error"), std::string::npos) << Log();

    const auto lookup = [&](const std::string& caller) {
        return LinesAfterACall([&](CCtiEvent& e) { e.m_strCallerId = caller; }, test::kFieldItems,
                               "autosearch=1,");
    };
    const int clean = lookup("555 forged");
    // Has to be checked before the next lookup, which deletes the log. It shows that the number
    // really is quoted, so the equal counts below mean something.
    EXPECT_NE(Log().find("555 forged"), std::string::npos) << "the qualification is logged";
    EXPECT_EQ(lookup("555\nforged"), clean) << "caller looked up";
}

}  // namespace
}  // namespace kova
