// Opening the controlled tab without holding the main thread: each step is sent, and the next
// one taken when the browser's answer comes through the main loop. The tab lives in a browser
// context of its own, which keeps its history, cookies and cache in memory only: the login's
// address never reaches the profile on disk.
#include "adapters/chromium/chromium_browser.h"

#include "foundation/diagnostic_log.h"
#include "foundation/wipe_secret.h"

namespace kova {

void CChromiumBrowser::SendThen(const std::string& method, const nlohmann::json& params,
                                const std::string& sessionId, Then then) {
    if (!m_client) {
        then({{}, "no browser runs"});
        return;
    }
    const std::uint64_t generation = m_nGeneration;
    const std::weak_ptr<int> alive = m_alive;
    IMainLoop& loop = m_mainLoop;
    m_client->Send(
        method, params, sessionId,
        [this, &loop, alive, generation, then = std::move(then)](CDevToolsResult result) {
            loop.Post([this, alive, generation, then, result = std::move(result)] {
                if (alive.lock() && generation == m_nGeneration) {
                    then(result);
                }
            });
        });
}

bool CChromiumBrowser::StillOpening(std::uint64_t ticket) const {
    return ticket != 0 && ticket == m_nOpenTicket;
}

void CChromiumBrowser::OpenTab(std::uint64_t ticket) {
    auto create = [this, ticket] {
        const nlohmann::json params = {
            {"url", "about:blank"}, {"newWindow", true}, {"browserContextId", m_strContextId}};
        SendThen("Target.createTarget", params, {}, [this, ticket](const CDevToolsResult& created) {
            const std::string targetId = TextMember(created.m_result, "targetId");
            if (!StillOpening(ticket)) {
                if (!targetId.empty() && m_client) {
                    // Given up meanwhile: no window is left behind for it.
                    m_client->Send("Target.closeTarget", {{"targetId", targetId}}, {}, {});
                }
                return;
            }
            if (!created.Ok() || targetId.empty()) {
                OpenFailed(created.Ok() ? "no tab was opened" : created.m_strError);
                return;
            }
            AttachOpened(ticket, targetId);
        });
    };
    if (!m_strContextId.empty()) {
        create();
        return;
    }
    SendThen("Target.createBrowserContext", nlohmann::json::object(), {},
             [this, ticket, create](const CDevToolsResult& made) {
                 if (!StillOpening(ticket)) {
                     return;
                 }
                 const std::string contextId = TextMember(made.m_result, "browserContextId");
                 if (!made.Ok() || contextId.empty()) {
                     OpenFailed(made.Ok() ? "no browser context was made" : made.m_strError);
                     return;
                 }
                 m_strContextId = contextId;
                 create();
             });
}

void CChromiumBrowser::AttachOpened(std::uint64_t ticket, const std::string& targetId) {
    SendThen("Target.attachToTarget", {{"targetId", targetId}, {"flatten", true}}, {},
             [this, ticket, targetId](const CDevToolsResult& attached) {
                 if (!StillOpening(ticket)) {
                     return;
                 }
                 const std::string sessionId = TextMember(attached.m_result, "sessionId");
                 if (!attached.Ok() || sessionId.empty()) {
                     OpenFailed(attached.Ok() ? "no session for the tab" : attached.m_strError);
                     return;
                 }
                 // Only the page's own events: the Runtime domain would send every console message.
                 SendThen("Page.enable", nlohmann::json::object(), sessionId,
                          [this, ticket, targetId, sessionId](const CDevToolsResult& enabled) {
                              if (!StillOpening(ticket)) {
                                  return;
                              }
                              if (!enabled.Ok()) {
                                  Detach(sessionId);
                                  OpenFailed(enabled.m_strError);
                                  return;
                              }
                              TabOpened(targetId, sessionId);
                          });
             });
}

void CChromiumBrowser::TabOpened(const std::string& targetId, const std::string& sessionId) {
    m_mainLoop.KillTimer(this, kOpenTimerId);
    m_nOpenTicket = 0;
    Control(targetId, sessionId);
    if (m_bFreshBrowser) {
        m_bFreshBrowser = false;
        CloseTabsOfOtherContexts();
    }
    if (!m_strPendingUrl.empty()) {
        SendNavigate(m_strPendingUrl);
        WipeSecret(m_strPendingUrl);
    }
}

// The first window of a fresh browser belongs to its profile on disk: only ours stays.
void CChromiumBrowser::CloseTabsOfOtherContexts() {
    SendThen("Target.getTargets", nlohmann::json::object(), {},
             [this](const CDevToolsResult& targets) {
                 const auto infos = targets.m_result.find("targetInfos");
                 if (!m_client || infos == targets.m_result.end() || !infos->is_array()) {
                     return;
                 }
                 for (const nlohmann::json& info : *infos) {
                     const std::string id = TextMember(info, "targetId");
                     if (TextMember(info, "type") == "page" && !id.empty() &&
                         TextMember(info, "browserContextId") != m_strContextId) {
                         m_client->Send("Target.closeTarget", {{"targetId", id}}, {}, {});
                     }
                 }
             });
}

void CChromiumBrowser::OpenFailed(const std::string& error) {
    if (m_nOpenTicket == 0) {
        return;
    }
    if (!m_bFreshBrowser && m_client && m_client->Closed()) {
        return;  // the browser ended under the opening: OnClosed, still to come, starts another
    }
    m_nOpenTicket = 0;
    m_mainLoop.KillTimer(this, kOpenTimerId);
    WipeSecret(m_strPendingUrl);
    std::string text = "no browser window could be opened: " + error;
    if (m_bFreshBrowser) {
        m_bFreshBrowser = false;
        text = "the browser did not start: " + error;
        if (m_process) {
            if (const std::optional<int> status = m_process->WaitExit(kEndedBound)) {
                text += " (it ended with status " + std::to_string(*status) +
                        "; is its profile folder in use by another browser?)";
            }
        }
        m_lastStartFailure = m_options.m_now();
        m_strStartFailure = text;
        EndBrowser();
    }
    AppendLog("CMainDlg.PostToRemedyThin. " + text);
    TabGone();
}

void CChromiumBrowser::SendNavigate(const std::string& url) {
    m_bPageUnresponsive = false;
    m_client->DismissDialogsUntil(std::chrono::steady_clock::now() + m_options.m_dialogSpan);
    // The answer comes once the server has sent the page's headers, which a slow server takes
    // its time over: the load events decide the pop, the answer only reports a failure.
    SendThen("Page.navigate", {{"url", url}}, m_strSessionId, [](const CDevToolsResult& sent) {
        std::string failed = sent.Ok() ? TextMember(sent.m_result, "errorText") : sent.m_strError;
        if (!failed.empty()) {
            for (char& c : failed) {
                c = static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
            }
            AppendLog("CMainDlg.PostToRemedyThin. " + failed);
        }
    });
}

}  // namespace kova
