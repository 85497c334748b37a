// The controlled tab of the Chromium port: starting, attaching, adopting, releasing, and the
// events that say a load finished or the tab is gone.
#include "adapters/chromium/chromium_browser.h"

#include <stdexcept>

namespace kova {
namespace {

const char kNoTab[] = "no browser tab is controlled";

// The browser closes itself this soon after its command pipe closes; after that it is killed.
constexpr std::chrono::milliseconds kExitBound{3000};

}  // namespace

CChromiumBrowser::CChromiumBrowser(IMainLoop& mainLoop, CChromiumOptions options)
    : m_mainLoop(mainLoop), m_options(std::move(options)) {}

CChromiumBrowser::~CChromiumBrowser() {
    // Actions already posted to the main loop hold only a weak pointer to this. Dropping it first
    // turns them into no-ops, so none of them touches the destroyed object.
    m_alive.reset();
    if (m_client) {
        m_client->CloseCommands();
    }
    if (m_process) {
        m_process->WaitExit(kExitBound);
    }
    m_client.reset();
    m_process.reset();
}

void CChromiumBrowser::Subscribe(IBrowserEvents* events) {
    m_pEvents = events;
}

// The connection decides, not the process: a client whose pipe has closed counts as no browser
// even before OnClosed has run.
bool CChromiumBrowser::BrowserRuns() const {
    return m_client && !m_client->Closed();
}

// With a live tab this does nothing; with a running browser but no tab it opens a new window, and
// the launch options go unused; otherwise it starts a browser.
CBrowserStatus CChromiumBrowser::Launch(const CBrowserLaunch& launch) {
    if (!m_strSessionId.empty() && BrowserRuns()) {
        return BrowserSuccess();
    }
    const bool bFresh = !BrowserRuns();
    if (bFresh) {
        if (CBrowserStatus started = StartBrowser(launch); !started.Ok()) {
            return started;
        }
    }
    std::string targetId;
    if (bFresh) {
        // The first page of a fresh browser is the tab to control.
        CBrowserResult<std::vector<CBrowserTab>> tabs = ListTabs();
        if (!tabs.Ok()) {
            return CBrowserStatus::Failure(tabs.m_strError);
        }
        if (!tabs.m_value->empty()) {
            targetId = tabs.m_value->front().m_strId;
        }
    }
    // Empty either because the browser was already running, whose other tabs are left alone, or
    // because a fresh one listed no page.
    if (targetId.empty()) {
        CDevToolsResult created =
            BrowserCall("Target.createTarget", {{"url", "about:blank"}, {"newWindow", true}},
                        m_options.m_commandBound);
        if (!created.Ok()) {
            return CBrowserStatus::Failure(created.m_strError);
        }
        targetId = TextMember(created.m_result, "targetId");
    }
    // When attaching fails the browser keeps running without a controlled tab, so the next Launch
    // skips the start and creates another tab.
    CBrowserResult<std::string> attached = AttachTo(targetId);
    if (!attached.Ok()) {
        return CBrowserStatus::Failure(attached.m_strError);
    }
    Control(targetId, *attached.m_value);
    return BrowserSuccess();
}

CBrowserStatus CChromiumBrowser::StartBrowser(const CBrowserLaunch& launch) {
    m_client.reset();
    m_process.reset();
    ForgetTab();
    // Each start gets its own number, and actions posted for an earlier one are dropped. If
    // browser 1's close notice ran after browser 2 started, OnClosed would otherwise tear down
    // browser 2.
    const std::uint64_t generation = ++m_nGeneration;
    const std::weak_ptr<int> alive = m_alive;
    // Wraps a client callback as a main loop action. Both tests are made when the action runs, not
    // when it is posted, and alive comes first because reading m_nGeneration already needs this
    // object.
    auto onMain = [this, alive, generation](auto action) {
        m_mainLoop.Post([this, alive, generation, action = std::move(action)] {
            if (alive.lock() && generation == m_nGeneration) {
                action();
            }
        });
    };
    try {
        CBrowserConnection connection = m_options.m_start(launch);
        // The process is stored before the client is built, so that the catch below can end it if
        // building the client throws.
        m_process = std::move(connection.m_process);
        m_client = std::make_unique<CDevToolsClient>(
            std::move(connection.m_fromBrowser), std::move(connection.m_toBrowser),
            CDevToolsClient::Callbacks{[onMain, this](CDevToolsEvent event) {
                                           onMain([this, event = std::move(event)] {
                                               OnEvent(event);
                                           });
                                       },
                                       [onMain, this] { onMain([this] { OnClosed(); }); }});
    } catch (const std::exception& error) {
        m_process.reset();
        return CBrowserStatus::Failure(error.what());
    }
    // The first answer also says that the browser is ready.
    CDevToolsResult discover =
        BrowserCall("Target.setDiscoverTargets", {{"discover", true}}, m_options.m_launchBound);
    if (discover.Ok()) {
        return BrowserSuccess();
    }
    std::string text = "the browser did not start: " + discover.m_strError;
    if (m_process) {
        // A browser that is still running after the bound gives no status, and the error then
        // stays without this hint.
        if (const std::optional<int> status = m_process->WaitExit(kExitBound)) {
            text += " (it ended with status " + std::to_string(*status) +
                    "; is its profile folder in use by another browser?)";
        }
    }
    m_client.reset();
    m_process.reset();
    return CBrowserStatus::Failure(text);
}

// Returns the new session without touching the controlled tab; the caller makes the switch with
// Control. With flatten, the session's messages share the browser's pipe and carry its id, which
// OnEvent compares.
CBrowserResult<std::string> CChromiumBrowser::AttachTo(const std::string& targetId) {
    CDevToolsResult attached =
        BrowserCall("Target.attachToTarget", {{"targetId", targetId}, {"flatten", true}},
                    m_options.m_commandBound);
    const std::string sessionId = TextMember(attached.m_result, "sessionId");
    if (!attached.Ok() || sessionId.empty()) {
        return CBrowserResult<std::string>::Failure(attached.Ok() ? "no session for the tab"
                                                                  : attached.m_strError);
    }
    // The Page events that OnEvent waits for are sent only once the domain is enabled. If either
    // call fails the session is detached, so no half-prepared one is left behind.
    for (const char* domain : {"Page.enable", "Runtime.enable"}) {
        CDevToolsResult enabled =
            m_client->Call(domain, nlohmann::json::object(), sessionId, m_options.m_commandBound);
        if (!enabled.Ok()) {
            Detach(sessionId);
            return CBrowserResult<std::string>::Failure(enabled.m_strError);
        }
    }
    return CBrowserResult<std::string>::Success(sessionId);
}

void CChromiumBrowser::Detach(const std::string& sessionId) {
    BrowserCall("Target.detachFromTarget", {{"sessionId", sessionId}}, m_options.m_commandBound);
}

// Both ids change together, and ForgetTab clears them through here too. The noted addresses belong
// to the former tab's frames, so they go as well.
void CChromiumBrowser::Control(const std::string& targetId, const std::string& sessionId) {
    m_strTargetId = targetId;
    m_strSessionId = sessionId;
    m_frameUrls.clear();
}

CBrowserResult<std::vector<CBrowserTab>> CChromiumBrowser::ListTabs() {
    std::vector<CBrowserTab> tabs;
    // No browser means no tabs, which is a success with an empty list and not an error.
    if (!BrowserRuns()) {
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
            // Targets also include workers and the like, which are not tabs.
            if (TextMember(info, "type") == "page" && !id.empty()) {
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
    // With no tab controlled the stored id is empty, so without the session test an empty tabId
    // would pass as already adopted.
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
    Control(tabId, *attached.m_value);
    return BrowserSuccess();
}

// The caller asked for this, so the tab is forgotten without the OnGone that TabGone sends.
void CChromiumBrowser::Release() {
    if (!m_strSessionId.empty() && BrowserRuns()) {
        Detach(m_strSessionId);
    }
    ForgetTab();
}

CDevToolsResult CChromiumBrowser::BrowserCall(const std::string& method,
                                              const nlohmann::json& params,
                                              std::chrono::milliseconds bound) {
    if (!m_client) {
        return {{}, "no browser runs"};
    }
    // The empty session id addresses the browser itself and not a tab.
    return m_client->Call(method, params, {}, bound);
}

CDevToolsResult CChromiumBrowser::TabCall(const std::string& method, const nlohmann::json& params) {
    if (!m_client || m_strSessionId.empty()) {
        return {{}, kNoTab};
    }
    return m_client->Call(method, params, m_strSessionId, m_options.m_commandBound);
}

void CChromiumBrowser::OnEvent(const CDevToolsEvent& event) {
    // One closing tab can cause several events, such as a detach and a destroy. The first clears
    // the ids and the rest stop here, so OnGone is sent once.
    if (m_strSessionId.empty()) {
        return;
    }
    const nlohmann::json& params = event.m_params;
    if (event.m_strSessionId == m_strSessionId) {
        if (event.m_strMethod == "Page.frameNavigated") {
            const auto frame = params.find("frame");
            const std::string frameId = frame != params.end() ? TextMember(*frame, "id") : "";
            if (!frameId.empty()) {
                // A frame that navigates again before it stops loading overwrites its entry, so
                // the last address is the one reported.
                m_frameUrls[frameId] = TextMember(*frame, "url");
            }
        } else if (event.m_strMethod == "Page.frameStoppedLoading") {
            const std::string frameId = TextMember(params, "frameId");
            const auto navigated = m_frameUrls.find(frameId);
            if (navigated == m_frameUrls.end()) {
                return;  // it stopped without having navigated: nothing finished loading
            }
            // The address is copied because the erase ends the entry's life. Erasing before the
            // call also means that a listener which changes tabs, and so clears the map, does no
            // harm here.
            const std::string url = navigated->second;
            m_frameUrls.erase(navigated);
            if (m_pEvents != nullptr) {
                // The main frame of a page has the same id as its target, so the flag is true for
                // the page itself and false for a frame inside it.
                m_pEvents->OnLoadFinished(url, frameId == m_strTargetId);
            }
        } else if (event.m_strMethod == "Inspector.detached") {
            TabGone();
        }
        return;
    }
    if (!event.m_strSessionId.empty()) {
        return;
    }
    // Destroyed and crashed events name the target, while a detach names the session. A late
    // detach of the session that Adopt replaced therefore does not match.
    const bool bOurTarget = TextMember(params, "targetId") == m_strTargetId;
    if (((event.m_strMethod == "Target.targetDestroyed" ||
          event.m_strMethod == "Target.targetCrashed") &&
         bOurTarget) ||
        (event.m_strMethod == "Target.detachedFromTarget" &&
         TextMember(params, "sessionId") == m_strSessionId)) {
        TabGone();
    }
}

void CChromiumBrowser::OnClosed() {
    if (m_process) {
        m_process->WaitExit(kExitBound);
    }
    m_client.reset();
    m_process.reset();
    // This comes last, when client and process are gone, so a listener that calls Launch from
    // OnGone starts afresh and nothing here undoes it.
    if (!m_strSessionId.empty()) {
        TabGone();
    }
}

void CChromiumBrowser::ForgetTab() {
    Control({}, {});
}

void CChromiumBrowser::TabGone() {
    // Forgetting first lets the listener see that no tab is controlled, and keeps a tab it takes
    // on in OnGone from being cleared afterwards.
    ForgetTab();
    if (m_pEvents != nullptr) {
        m_pEvents->OnGone();
    }
}

}  // namespace kova
