// Shared scene of the pop tests: the desktop-client stand-in, notice and dialog fakes, a pop
// configuration from an "Entries1" text, reading the diagnostic log back, and an idle command
// queue for the event handling in front of the pop.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adapters/remedy_standin/remedy_standin.h"
#include "foundation/data_folder.h"
#include "pop/pop_configuration.h"
#include "pop/remedy_pop.h"
#include "support/fake_main_loop.h"
#include "support/fake_ui.h"
#include "support/quiet_ports.h"
#include "support/temp_environment.h"
#include "telephony/call_list.h"
#include "telephony/command_queue_timer.h"
#include "telephony/line_state.h"

namespace kova::test {

// Field ids come before the flags, as a key is found inside a longer one ("alertthisdn").
inline const std::string kFieldItems =
    "Entries1RemedyServer=arserver,Form=Case Log,thisdn=f_dn,callid=f_callid,nwcid=f_nwcid,"
    "callerid=f_caller,calledid=f_called,alertts=f_alertts,answerts=f_answerts,dropts=f_dropts,"
    "divertts=f_divertts,initts=f_initts,setfocus=f_focus,userdata=f_userdata,agentid=f_agent,"
    "digits=f_digits,direction=f_direction,loginfo=f_info,popformopenmode=1,";

class RemedyPopTest : public ::testing::Test {
  protected:
    explicit RemedyPopTest(RemedyStandinStart start = RemedyStandinStart::RunningLoggedIn)
        : m_standin(CRemedyStandin::Create(start)) {
        m_lineState.SetFullLogging(true);
        SetCalls(1);
    }

    // The main window's call list holds count calls.
    void SetCalls(int count) {
        m_calls.ExpireAllCalls();
        for (int connId = 1; connId <= count; ++connId) {
            CCtiMessage alerting;
            alerting.m_event.m_nType = EventAlerting;
            alerting.m_event.m_nConnId = connId;
            m_calls.UpdateFromEvent(alerting);
        }
    }

    // Configures from the field items followed by flags.
    void Configure(const std::string& flags) { m_configuration.OnPrivateData(kFieldItems + flags); }

    CRemedyPop& Pop() {
        if (!m_pop) {
            m_pop = std::make_unique<CRemedyPop>(m_standin->Ports(), m_notices, m_loop, m_dialogs,
                                                 m_configuration, m_lineState, m_calls);
        }
        return *m_pop;
    }

    // The call the pop tests pop: every value given, the caller as asked.
    static CPopCall TestCall(int state = PopAlerting, const std::string& caller = "5551234") {
        CPopCall call;
        call.m_nState = state;
        call.m_strDN = "4001";
        call.m_strCallId = "17";
        call.m_strCallerId = caller;
        call.m_strCalledId = "4001";
        call.m_strTimeStamp = "18/12/2026 10:00:00";
        call.m_strUserData = "ud";
        call.m_strAgentId = "agent7";
        call.m_nRole = 2;
        call.m_strDigits = "99";
        call.m_strNWCallId = "nw-1";
        return call;
    }

    int Alert(int state = PopAlerting, const std::string& caller = "5551234") {
        return Pop().PostToRemedy(TestCall(state, caller));
    }

    // A form window opened by the agent (not by a pop).
    RemedyWindow OpenByHand(const std::string& form) {
        std::unique_ptr<IRemedyApplication> application;
        EXPECT_EQ(m_standin->GetRunningApplication(application), kComOk);
        std::unique_ptr<IRemedyForm> opened;
        EXPECT_EQ(application->OpenForm(0, "arserver", form, 1, 1, opened), kComOk);
        return m_standin->ActiveWindow();
    }

    const CStandinWindowView* WindowView(RemedyWindow window) const {
        for (const CStandinWindowView& view : m_windows = m_standin->Windows()) {
            if (view.m_hWindow == window) {
                return &view;
            }
        }
        return nullptr;
    }

    std::string Field(RemedyWindow window, const std::string& field) const {
        const CStandinWindowView* view = WindowView(window);
        if (view == nullptr) {
            return "<no window>";
        }
        const auto found = view->m_fields.find(field);
        return found == view->m_fields.end() ? "" : found->second;
    }

    int Count(const std::string& what) const {
        int count = 0;
        for (const CStandinEvent& event : m_standin->Report()) {
            count += event.m_strWhat == what ? 1 : 0;
        }
        return count;
    }

    std::vector<RemedyWindow> WrittenWindows() const {
        std::vector<RemedyWindow> windows;
        for (const CStandinEvent& event : m_standin->Report()) {
            if (event.m_strWhat == "write" &&
                (windows.empty() || windows.back() != event.m_hWindow)) {
                windows.push_back(event.m_hWindow);
            }
        }
        return windows;
    }

    static std::string Log() { return ReadFile(GetLogFilePath()); }
    static bool Logged(const std::string& line) { return Log().find(line) != std::string::npos; }

    TempEnvironment m_env;
    std::shared_ptr<CRemedyStandin> m_standin;
    FakeNoticeWindow m_notices;
    FakeMainLoop m_loop;
    FakeDialogs m_dialogs;
    CPopConfiguration m_configuration;
    CLineState m_lineState;
    CCallList m_calls;
    std::unique_ptr<CRemedyPop> m_pop;
    mutable std::vector<CStandinWindowView> m_windows;
};

}  // namespace kova::test
