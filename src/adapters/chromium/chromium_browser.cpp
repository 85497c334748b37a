// The controlled tab of the Chromium port: starting, attaching, adopting, releasing, and the
// events that say a load finished or the tab is gone.
#include "adapters/chromium/chromium_browser.h"

#include <set>
#include <stdexcept>

#include "foundation/diagnostic_log.h"
#include "foundation/wipe_secret.h"

namespace kova {
namespace {

const char kNoTab[] = "no browser tab is controlled";

// The browser closes itself this soon after its command pipe closes; after that it is killed.
constexpr std::chrono::milliseconds kExitBound{3000};

// The only events the port acts on; the reader drops every other before it reaches the loop.
bool IsWantedEvent(const std::string& method) {
    // Built once, on the first call. A method that OnEvent is to handle has to be named here as
    // well, or it never gets that far.
    static const std::set<std::string> kWanted = {
        "Page.frameNavigated",      "Page.frameStoppedLoading", "Page.javascriptDialogOpening",
        "Inspector.detached",       "Target.targetDestroyed",   "Target.targetCrashed",
        "Target.detachedFromTarget"};
    return kWanted.count(method) != 0;
}

}  // namespace

CChromiumBrowser::CChromiumBrowser(IMainLoop& mainLoop, CChromiumOptions options)
    : m_mainLoop(mainLoop), m_options(std::move(options)) {}

CChromiumBrowser::~CChromiumBrowser() {
    // Goes first: actions already posted to the main loop hold a weak pointer to this and do
    // nothing once it is empty. The timer is stopped for the same reason, as its callback uses
    // this object.
    m_alive.reset();
    m_mainLoop.KillTimer(this, kOpenTimerId);
    WipeSecret(m_strPendingUrl);
    if (m_client) {
        // Closing the command pipe asks the browser to end by itself, so this has to come before
        // the wait; the other way round the wait would run its full bound for a browser that was
        // never told to stop.
        m_client->CloseCommands();
    }
    if (m_process) {
        m_process->WaitExit(kExitBound);
    }
    // The client's callbacks hold a plain pointer to this object, so the client must not outlive
    // it.
    m_client.reset();
    m_process.reset();
}

// Holds one receiver: a later call replaces the earlier one. Null is allowed, and the pointer is
// tested before each event is passed on.
void CChromiumBrowser::Subscribe(IBrowserEvents* events) {
    m_pEvents = events;
}

// Judges by the connection, not by the process: a browser whose pipe has closed counts as ended
// even if its process has not been reaped yet.
bool CChromiumBrowser::BrowserRuns() const {
    return m_client && !m_client->Closed();
}

// Success means that the opening is under way or already done, not that a tab is ready. With a tab
// controlled or an opening pending in a running browser nothing new starts; a running browser
// without either gets a new tab; otherwise a browser is started first.
CBrowserStatus CChromiumBrowser::Launch(const CBrowserLaunch& launch) {
    if ((!m_strSessionId.empty() || m_nOpenTicket != 0) && BrowserRuns()) {
        return BrowserSuccess();
    }
    m_launch = launch;
    // Zero means that no opening is pending; each opening gets a new number, so that a late answer
    // to an earlier one can be told apart. It is set before StartBrowser, which captures it for
    // its first answer.
    m_nOpenTicket = ++m_nLastTicket;
    m_mainLoop.StartTimer(this, kOpenTimerId,
                          static_cast<std::uint32_t>(m_options.m_launchBound.count()), [this] {
                              OpenFailed("the browser did not answer within " +
                                         std::to_string(m_options.m_launchBound.count()) + " ms");
                          });
    if (BrowserRuns()) {
        // Marks a browser that was running before this opening: should it turn out to be closing,
        // OnClosed starts another instead of reporting a failure.
        m_bFreshBrowser = false;
        OpenTab(m_nOpenTicket);
        return BrowserSuccess();
    }
    if (CBrowserStatus started = StartBrowser(launch); !started.Ok()) {
        // The caller learns of this failure from the return value, so the timer must not report
        // the same opening again later.
        m_mainLoop.KillTimer(this, kOpenTimerId);
        m_nOpenTicket = 0;
        return started;
    }
    return BrowserSuccess();
}

CBrowserStatus CChromiumBrowser::StartBrowser(const CBrowserLaunch& launch) {
    const auto now = m_options.m_now();
    // Spares the user a row of failing starts. With a retry time of 10000 ms, a call 4 s after a
    // failure is refused with "less than 10 s ago" and the earlier reason; a call at exactly 10 s
    // is tried.
    if (m_lastStartFailure && now - *m_lastStartFailure < m_options.m_startRetry) {
        return CBrowserStatus::Failure("the browser failed to start less than " +
                                       std::to_string(m_options.m_startRetry.count() / 1000) +
                                       " s ago (" + m_strStartFailure +
                                       "); it is not started again before then");
    }
    // The old browser goes first, so ForgetTab finds no client to inform and just clears the tab's
    // fields.
    EndBrowser();
    ForgetTab();
    // Actions posted for the previous browser carry its number and are dropped. Without this, a
    // queued close of browser 1 would run OnClosed after browser 2 had started and tear that one
    // down.
    const std::uint64_t generation = ++m_nGeneration;
    const std::weak_ptr<int> alive = m_alive;
    auto onMain = [this, alive, generation](auto action) {
        m_mainLoop.Post([this, alive, generation, action = std::move(action)] {
            // The order matters: the generation is a member, so it may be read only after the weak
            // pointer has shown that this object still exists.
            if (alive.lock() && generation == m_nGeneration) {
                action();
            }
        });
    };
    try {
        CBrowserConnection connection = m_options.m_start(launch);
        m_process = std::move(connection.m_process);
        // The event and close callbacks are posted to the main loop; the filter, the wait and the
        // wake are called directly. The wait goes through the main loop's own WaitResponsive, so a
        // call waiting for its answer does not simply block the loop.
        CDevToolsClient::Callbacks callbacks{
            [onMain, this](CDevToolsEvent event) {
                onMain([this, event = std::move(event)] { OnEvent(event); });
            },
            [onMain, this] { onMain([this] { OnClosed(); }); }, IsWantedEvent,
            [this](const std::function<bool()>& done, std::chrono::milliseconds bound) {
                return m_mainLoop.WaitResponsive(done, static_cast<std::uint32_t>(bound.count()));
            },
            [this] { m_mainLoop.WakeWait(); }};
        m_client = std::make_unique<CDevToolsClient>(std::move(connection.m_fromBrowser),
                                                     std::move(connection.m_toBrowser),
                                                     std::move(callbacks));
    } catch (const std::exception& error) {
        // If making the client threw, the process had already been taken over; it is let go here,
        // not kept without a connection.
        m_process.reset();
        m_lastStartFailure = now;
        m_strStartFailure = error.what();
        return CBrowserStatus::Failure(error.what());
    }
    m_bFreshBrowser = true;
    // When OnClosed restarts the browser, this is still the ticket of the original Launch, so the
    // same opening carries on in the new browser and under the timer already running.
    const std::uint64_t ticket = m_nOpenTicket;
    // The first answer also says that the browser is ready.
    SendThen("Target.setDiscoverTargets", {{"discover", true}}, {},
             [this, ticket](const CDevToolsResult& discover) {
                 // The opening may have ended meanwhile: Adopt and Release, for instance, set the
                 // ticket to 0.
                 if (!StillOpening(ticket)) {
                     return;
                 }
                 if (discover.Ok()) {
                     OpenTab(ticket);
                 } else {
                     OpenFailed(discover.m_strError);
                 }
             });
    return BrowserSuccess();
}

// Waits for two answers, each within the command bound, and leaves the controlled tab's fields
// alone. The caller passes the session to Control once this succeeds, so a failure costs it
// nothing.
CBrowserResult<std::string> CChromiumBrowser::AttachTo(const std::string& targetId) {
    CDevToolsResult attached =
        BrowserCall("Target.attachToTarget", {{"targetId", targetId}, {"flatten", true}},
                    m_options.m_commandBound);
    const std::string sessionId = TextMember(attached.m_result, "sessionId");
    if (!attached.Ok() || sessionId.empty()) {
        return CBrowserResult<std::string>::Failure(attached.Ok() ? "no session for the tab"
                                                                  : attached.m_strError);
    }
    // Only the page's own events: the Runtime domain would send every console message.
    CDevToolsResult enabled = m_client->Call("Page.enable", nlohmann::json::object(), sessionId,
                                             m_options.m_commandBound);
    if (!enabled.Ok()) {
        // The session exists by now, so it is given up; otherwise the browser would keep one that
        // nobody uses.
        Detach(sessionId);
        return CBrowserResult<std::string>::Failure(enabled.m_strError);
    }
    return CBrowserResult<std::string>::Success(sessionId);
}

// Sent without waiting and with no callback: the session is being abandoned, so its answer changes
// nothing.
void CChromiumBrowser::Detach(const std::string& sessionId) {
    if (m_client) {
        m_client->Send("Target.detachFromTarget", {{"sessionId", sessionId}}, {}, {});
    }
}

// The one place here where the two ids change, always together. Frame addresses and the
// silent-page mark belong to the old session and must not carry over. Empty ids mean that no tab
// is controlled.
void CChromiumBrowser::Control(const std::string& targetId, const std::string& sessionId) {
    m_strTargetId = targetId;
    m_strSessionId = sessionId;
    m_frameUrls.clear();
    m_bPageUnresponsive = false;
    if (m_client) {
        m_client->WatchTab(targetId, sessionId);
    }
}

CBrowserResult<std::vector<CBrowserTab>> CChromiumBrowser::ListTabs() {
    std::vector<CBrowserTab> tabs;
    // No browser, or none of our context yet, is an empty list and not a failure.
    if (!BrowserRuns() || m_strContextId.empty()) {
        return CBrowserResult<std::vector<CBrowserTab>>::Success(tabs);
    }
    CDevToolsResult targets =
        BrowserCall("Target.getTargets", nlohmann::json::object(), m_options.m_commandBound);
    if (!targets.Ok()) {
        return CBrowserResult<std::vector<CBrowserTab>>::Failure(targets.m_strError);
    }
    const auto infos = targets.m_result.find("targetInfos");
    if (infos != targets.m_result.end() && infos->is_array()) {
        for (const nlohmann::json& info : *infos) {
            const std::string id = TextMember(info, "targetId");
            // A tab of another context would keep the login's address on disk.
            if (TextMember(info, "type") == "page" && !id.empty() &&
                TextMember(info, "browserContextId") == m_strContextId) {
                tabs.push_back({id, TextMember(info, "url")});
            }
        }
    }
    return CBrowserResult<std::vector<CBrowserTab>>::Success(tabs);
}

CBrowserStatus CChromiumBrowser::Adopt(const std::string& tabId) {
    if (!BrowserRuns()) {
        return CBrowserStatus::Failure("no browser runs");
    }
    if (tabId == m_strTargetId && !m_strSessionId.empty()) {
        return BrowserSuccess();
    }
    // The current tab stays controlled until the new one is.
    CBrowserResult<std::string> attached = AttachTo(tabId);
    if (!attached.Ok()) {
        return CBrowserStatus::Failure(attached.m_strError);
    }
    if (!m_strSessionId.empty()) {
        Detach(m_strSessionId);
    }
    // Adopting a tab settles a pending opening: its late answers no longer match and its timer
    // cannot report a failure.
    m_nOpenTicket = 0;
    m_mainLoop.KillTimer(this, kOpenTimerId);
    Control(tabId, *attached.m_value);
    return BrowserSuccess();
}

// Gives up control but leaves the tab and the browser running, and does not call OnGone, since the
// caller asked for it.
void CChromiumBrowser::Release() {
    if (!m_strSessionId.empty() && BrowserRuns()) {
        Detach(m_strSessionId);
    }
    m_nOpenTicket = 0;
    m_mainLoop.KillTimer(this, kOpenTimerId);
    ForgetTab();
}

CDevToolsResult CChromiumBrowser::BrowserCall(const std::string& method,
                                              const nlohmann::json& params,
                                              std::chrono::milliseconds bound) {
    if (!m_client) {
        return {{}, "no browser runs"};
    }
    return m_client->Call(method, params, {}, bound);
}

CBrowserResult<nlohmann::json> CChromiumBrowser::TabCall(const std::string& method,
                                                         const nlohmann::json& params) {
    using Result = CBrowserResult<nlohmann::json>;
    if (!m_client || m_strSessionId.empty()) {
        return Result::Gone(kNoTab);
    }
    // Fails without sending. With a bound of 5000 ms, four commands to a stuck page would hold the
    // caller for 20 s; this way the first alone waits.
    if (m_bPageUnresponsive) {
        return SilentPageFailure<nlohmann::json>("the page does not answer");
    }
    CDevToolsResult result =
        m_client->Call(method, params, m_strSessionId, m_options.m_commandBound);
    // A timeout and a lost tab are tested before Ok, so that neither is reported as an ordinary
    // failure.
    if (result.m_bTimedOut) {
        PageDidNotAnswer(method);
        return SilentPageFailure<nlohmann::json>(result.m_strError);
    }
    if (result.m_bGone) {
        return Result::Gone(result.m_strError);
    }
    if (!result.Ok()) {
        return Result::Failure(result.m_strError);
    }
    return Result::Success(std::move(result.m_result));
}

// A page that keeps its script busy answers none of the pop's later commands either: they fail
// at once until it answers again. The page takes its commands in order, so the answer to a
// trivial script sent now says when that is.
void CChromiumBrowser::PageDidNotAnswer(const std::string& method) {
    m_bPageUnresponsive = true;
    m_silentSince = m_options.m_now();
    AppendLog("CMainDlg::PostToRemedyThin. The page did not answer " + method + " within " +
              std::to_string(m_options.m_commandBound.count()) +
              " ms; it is not asked again until it answers");
    const std::string sessionId = m_strSessionId;
    SendThen("Runtime.evaluate", {{"expression", "0"}}, sessionId,
             [this, sessionId](const CDevToolsResult&) {
                 // Any answer counts, even an error. The session is compared because another tab
                 // may be controlled by then, and an answer from the old one says nothing about
                 // it.
                 if (m_bPageUnresponsive && sessionId == m_strSessionId) {
                     m_bPageUnresponsive = false;
                     AppendLog("CMainDlg::PostToRemedyThin. The page answers again");
                 }
             });
}

void CChromiumBrowser::OnEvent(const CDevToolsEvent& event) {
    // Events posted before the tab was released or lost can still arrive here.
    if (m_strSessionId.empty()) {
        return;
    }
    // Tested before the session comparison, because Target events can come on the browser's own
    // session and not on the tab's.
    if (EndsTab(event, m_strTargetId, m_strSessionId)) {
        TabGone();
        return;
    }
    const nlohmann::json& params = event.m_params;
    if (event.m_strSessionId == m_strSessionId) {
        if (event.m_strMethod == "Page.frameNavigated") {
            const auto frame = params.find("frame");
            const std::string frameId = frame != params.end() ? TextMember(*frame, "id") : "";
            if (!frameId.empty()) {
                // A frame that navigates again before it stops keeps its latest address.
                m_frameUrls[frameId] = TextMember(*frame, "url");
            }
        } else if (event.m_strMethod == "Page.frameStoppedLoading") {
            const std::string frameId = TextMember(params, "frameId");
            const auto navigated = m_frameUrls.find(frameId);
            if (navigated == m_frameUrls.end()) {
                return;  // it stopped without having navigated: nothing finished loading
            }
            const std::string url = navigated->second;
            // Each navigation is reported once: a second stop without a new navigation finds no
            // entry. The address is copied first because erasing destroys it, and the entry is
            // gone before the handler runs, which may call back into this object.
            m_frameUrls.erase(navigated);
            if (m_pEvents != nullptr) {
                // A page's top frame has the same id as its target, so the second argument tells
                // the top frame from an inner one.
                m_pEvents->OnLoadFinished(url, frameId == m_strTargetId);
            }
        } else if (event.m_strMethod == "Page.javascriptDialogOpening") {
            OnDialogDismissed(event);
        }
    }
}

void CChromiumBrowser::OnDialogDismissed(const CDevToolsEvent& event) {
    std::string type = TextMember(event.m_params, "type");
    for (char& c : type) {
        // Keeps the log entry on one line: a line feed in the type becomes a space. Without the
        // cast, bytes from 0x80 up would be negative where char is signed and be replaced too.
        if (static_cast<unsigned char>(c) < 0x20) {
            c = ' ';
        }
    }
    AppendLog("CMainDlg::PostToRemedyThin. The page opened a dialog (" + type +
              ") during the pop; it was dismissed");
}

void CChromiumBrowser::OnClosed() {
    // StartBrowser marks its browser as fresh, so if the replacement closes as well the opening
    // fails instead of restarting without end.
    if (m_nOpenTicket != 0 && !m_bFreshBrowser) {
        // It ended while a window was being opened in it, as when a pop comes right after the
        // browser was closed: a new browser opens the window, and takes the pending navigation.
        if (CBrowserStatus started = StartBrowser(m_launch); !started.Ok()) {
            OpenFailed(started.m_strError);
        }
        return;
    }
    if (m_nOpenTicket != 0) {
        OpenFailed("the browser is gone");  // it ends the browser, having asked how it ended
    }
    EndBrowser();
    if (!m_strSessionId.empty()) {
        TabGone();
    }
}

// Safe to call again, as OnClosed may do after OpenFailed: an empty process or client is passed
// over. The context id goes too, since a context does not outlive its browser. The tab's fields
// are left to the caller.
void CChromiumBrowser::EndBrowser() {
    if (m_process) {
        m_process->WaitExit(kEndedBound);
    }
    m_client.reset();
    m_process.reset();
    m_strContextId.clear();
}

void CChromiumBrowser::ForgetTab() {
    Control({}, {});
}

void CChromiumBrowser::TabGone() {
    // Forgotten before the handler is told, so that a handler which calls Launch at once is not
    // taken to have a tab, and what it starts is not cleared afterwards.
    ForgetTab();
    if (m_pEvents != nullptr) {
        m_pEvents->OnGone();
    }
}

}  // namespace kova
