// Shared scene of the web pop tests: a web pop over the fake browser and main loop, a Thin
// pop configuration, a scripted A R System login, the log read back line by line.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/data_folder.h"
#include "pop/pop_configuration.h"
#include "pop/web_pop.h"
#include "pop/web_pop_script.h"
#include "support/fake_browser.h"
#include "support/fake_main_loop.h"
#include "support/fake_ui.h"
#include "support/temp_environment.h"
#include "telephony/line_state.h"

namespace kova::test {

// Field ids before the flags: a key is found as the first occurrence of its text.
inline const std::string kThinFields =
    "Entries2WebServer=web.example:8080,popformopenmode=1,Context=arsys,Form=HPD:Case "
    "Log,RemedyServer=ars1,"
    "thisdn=101,callerid=102,calledid=103,userdata=104,digits=105,agentid=106,callid=107,"
    "alertts=108,answerts=109,";

inline const std::string kFormUrl = "http://web.example:8080/arsys/forms/ars1/HPD%3ACase%20Log/";

class WebPopTest : public ::testing::Test {
  protected:
    WebPopTest() {
        m_configuration.SetClientType(ClientThin);
        m_dialogs.ScriptUserLogin(CUserLogin{"agent", "pa+s s%"});
        // The page's address as the page would tell it now.
        m_browser.AnswerScript(kPageAddressScript, [this](const std::string&) {
            return CBrowserResult<CScriptValue>::Success(
                {CScriptValue::Type::String, m_strPageUrl});
        });
    }

    void Configure(const std::string& flags) { m_configuration.OnPrivateData(kThinFields + flags); }

    static CPopCall Call(int state = PopAlerting) {
        CPopCall call;
        call.m_nState = state;
        call.m_strDN = "4001";
        call.m_strCallId = "17";
        call.m_strCallerId = "5551234";
        call.m_strCalledId = "4001";
        call.m_strTimeStamp = "18/12/2026 10:00:00";
        call.m_strUserData = "ud";
        call.m_strAgentId = "agent7";
        call.m_strDigits = "99";
        return call;
    }

    // As the event handling pops: a new event, the staging, the pop.
    void Ring(const CPopCall& call = Call()) {
        m_pop->ResetForNextEvent();
        m_pop->SetThinClientStaging();
        m_pop->PostToRemedyThin(call);
    }

    // The login page's load, then the form page's two.
    void LoadForm() {
        m_browser.FireLoadFinished(
            "http://web.example:8080/arsys/servlet/ViewFormServlet?form=x&username=agent&pwd=p",
            true);
        m_browser.FireLoadFinished(kFormUrl, true);
        m_browser.FireLoadFinished(kFormUrl, true);
    }

    // Every written field reads back its text.
    void FieldsAccept(const CPopCall& call = Call()) {
        const std::vector<std::pair<std::string, std::string>> fields{
            {"101", call.m_strDN},
            {"102", call.m_strCallerId},
            {"103", call.m_strCalledId},
            {"104", call.m_strUserData},
            {"105", call.m_strDigits.value_or("")},
            {"106", call.m_strAgentId},
            {"107", call.m_strCallId},
            {"108", call.m_strTimeStamp},
            {"109", call.m_strTimeStamp}};
        for (const auto& [id, text] : fields) {
            m_browser.SetElementHtml("arid" + id, text);
        }
    }

    bool FirePost() { return m_loop.FireTimer(m_pop.get(), CWebPop::kPostTimerId); }
    bool FireTick() { return m_loop.FireTimer(m_pop.get(), CWebPop::kTickTimerId); }
    bool PostTimerRunning() const {
        return m_loop.IsTimerRunning(m_pop.get(), CWebPop::kPostTimerId);
    }
    bool TickTimerRunning() const {
        return m_loop.IsTimerRunning(m_pop.get(), CWebPop::kTickTimerId);
    }

    // The log's texts without their time stamps.
    static std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        std::istringstream log(ReadFile(GetLogFilePath()));
        std::string line;
        constexpr std::size_t kStampLength = 25;  // "DD/MM/YYYY HH:MM:SS:mmmm "
        while (std::getline(log, line)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(line.size() >= kStampLength ? line.substr(kStampLength) : line);
        }
        return lines;
    }
    static std::size_t LogCount(const std::string& text) {
        const std::vector<std::string> lines = LogLines();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), text));
    }
    static bool LogHas(const std::string& text) { return LogCount(text) > 0; }

    // The scripts run in the page, without the reads of its address.
    std::vector<std::string> Scripts() const {
        std::vector<std::string> scripts = m_browser.CallsOf("Evaluate");
        std::erase(scripts, std::string(kPageAddressScript));
        return scripts;
    }
    // How many times this text was written into the field.
    std::size_t WritesOf(const std::string& fieldId, const std::string& script) const {
        const std::vector<std::string> scripts = Scripts();
        return static_cast<std::size_t>(
            std::count(scripts.begin(), scripts.end(), InsertTextScript(fieldId, script)));
    }

    // Fires whichever of the pop's timers runs, the tick first, as the shorter period comes due
    // first, until none runs; at most rounds times. Returns how many rounds fired.
    int RunTimersOut(int rounds = 200) {
        int fired = 0;
        while (fired < rounds && (TickTimerRunning() || PostTimerRunning())) {
            if (!FireTick()) {
                FirePost();
            }
            ++fired;
        }
        return fired;
    }

    TempEnvironment m_env;
    CFakeBrowser m_browser;
    FakeMainLoop m_loop;
    FakeDialogs m_dialogs;
    CPopConfiguration m_configuration;
    CLineState m_line;
    CBrowserLaunch m_launch{"chromium", "/profile", true};
    std::string m_strPageUrl = kFormUrl;  // where the page is now
    std::unique_ptr<CWebPop> m_pop = std::make_unique<CWebPop>(
        CWebPopPorts{m_browser.Ports(), m_loop, m_dialogs, m_configuration, m_line, m_launch});
};

}  // namespace kova::test
