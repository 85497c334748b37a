// CChromiumBrowser: the browser port over Chromium's DevTools protocol on a pipe. It starts the
// browser (or opens a new window of the one it started) in a browser context that keeps nothing
// on disk, attaches to one tab with a flat session, and turns the tab's frame events into
// completed loads and its end into "gone". Starting and opening run on the browser's answers
// through the main loop; a page command waits only briefly, through the main loop's wait.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "adapters/chromium/browser_process.h"
#include "adapters/chromium/devtools_client.h"
#include "platform/posix/unique_fd.h"
#include "ports/browser.h"
#include "ports/main_loop.h"

namespace kova {

// A started browser: our ends of its pipes, and the child when there is one.
struct CBrowserConnection {
    CUniqueFd m_fromBrowser;
    CUniqueFd m_toBrowser;
    std::unique_ptr<CBrowserProcess> m_process;
};

// Starts Chromium as asked: finds the program, makes the profile folder (0700) with the
// browser's output log in it, and runs it. Throws std::runtime_error saying what is missing.
CBrowserConnection StartChromium(const CBrowserLaunch& launch);

struct CChromiumOptions {
    // How long a command may hold the main thread; a page that takes longer does not answer,
    // and is not asked again until it does. Tasks posted meanwhile wait as long.
    std::chrono::milliseconds m_commandBound{80};
    // How long a page may stay silent before a pop on it is given up. Until then its silence
    // fails a call as an ordinary error, so that a page that is only slow (a busy workstation)
    // gets the pop's next attempt.
    std::chrono::milliseconds m_silentBound{2000};
    // How long starting the browser and opening its tab may take, without holding anything.
    std::chrono::milliseconds m_launchBound{20000};
    // A browser that failed to start is not started again sooner than this.
    std::chrono::milliseconds m_startRetry{60000};
    // How long after a navigation the page's dialogs are dismissed: the pop's whole run.
    std::chrono::milliseconds m_dialogSpan{20000};
    // How a browser is started; tests hand in a fake peer's pipes instead.
    std::function<CBrowserConnection(const CBrowserLaunch&)> m_start = StartChromium;
    std::function<std::chrono::steady_clock::time_point()> m_now = std::chrono::steady_clock::now;
};

class CChromiumBrowser : public IBrowser, public IBrowserPage {
  public:
    explicit CChromiumBrowser(IMainLoop& mainLoop, CChromiumOptions options = {});
    // Closes the browser's command pipe, so the browser closes itself, and reaps it.
    ~CChromiumBrowser() override;
    CChromiumBrowser(const CChromiumBrowser&) = delete;
    CChromiumBrowser& operator=(const CChromiumBrowser&) = delete;

    void Subscribe(IBrowserEvents* events) override;
    CBrowserStatus Launch(const CBrowserLaunch& launch) override;
    CBrowserResult<std::vector<CBrowserTab>> ListTabs() override;
    CBrowserStatus Adopt(const std::string& tabId) override;
    void Release() override;

    CBrowserStatus Navigate(const std::string& url) override;
    CBrowserResult<CScriptValue> Evaluate(const std::string& script) override;
    CBrowserResult<std::optional<std::string>> InnerHtmlById(const std::string& id) override;
    CBrowserResult<std::size_t> CountElementsByName(const std::string& name) override;
    CBrowserStatus PressSpaceOn(const std::string& name, std::size_t index) override;
    CBrowserStatus BringToFront() override;

    // Whether a tab is controlled now (opening one is not yet controlling it).
    bool ControlsTab() const { return !m_strSessionId.empty(); }
    // The timer that bounds starting and opening.
    static constexpr int kOpenTimerId = 1;

  private:
    // A browser that ended or failed is given this long to say how before it is killed.
    static constexpr std::chrono::milliseconds kEndedBound{100};
    using Then = std::function<void(const CDevToolsResult& result)>;

    CBrowserStatus StartBrowser(const CBrowserLaunch& launch);
    // Opening a tab in our own browser context, step by step on the browser's answers.
    void OpenTab(std::uint64_t ticket);
    void AttachOpened(std::uint64_t ticket, const std::string& targetId);
    void TabOpened(const std::string& targetId, const std::string& sessionId);
    void CloseTabsOfOtherContexts();
    void OpenFailed(const std::string& error);
    bool StillOpening(std::uint64_t ticket) const;
    // Sends without waiting; the outcome goes to then on the main thread, for this browser.
    void SendThen(const std::string& method, const nlohmann::json& params,
                  const std::string& sessionId, Then then);
    void SendNavigate(const std::string& url);
    void PageDidNotAnswer(const std::string& method);
    // A call's failure on a silent page: the page is given up once it has been silent for the
    // silent bound, and until then the failure is an ordinary one.
    template <class Value>
    CBrowserResult<Value> SilentPageFailure(std::string error) const {
        return m_options.m_now() - m_silentSince >= m_options.m_silentBound
                   ? CBrowserResult<Value>::PageSilent(std::move(error))
                   : CBrowserResult<Value>::Failure(std::move(error));
    }
    // Attaches to the tab with a flat session and enables what the port needs of it; the
    // session's id. The controlled tab stays as it was.
    CBrowserResult<std::string> AttachTo(const std::string& targetId);
    void Detach(const std::string& sessionId);
    void Control(const std::string& targetId, const std::string& sessionId);
    // A command to the browser itself, or to the controlled tab.
    CDevToolsResult BrowserCall(const std::string& method, const nlohmann::json& params,
                                std::chrono::milliseconds bound);
    // A failure says whether the tab is gone or the page does not answer.
    CBrowserResult<nlohmann::json> TabCall(const std::string& method, const nlohmann::json& params);
    bool BrowserRuns() const;

    // On the main thread, for the browser of this generation only.
    void OnEvent(const CDevToolsEvent& event);
    void OnClosed();
    void OnDialogDismissed(const CDevToolsEvent& event);
    void ForgetTab();
    void TabGone();
    void EndBrowser();

    IMainLoop& m_mainLoop;
    CChromiumOptions m_options;
    IBrowserEvents* m_pEvents = nullptr;
    // Tasks posted from the reader thread run only while this lives, and only for the browser
    // that posted them.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::uint64_t m_nGeneration = 0;
    std::string m_strTargetId;   // the controlled tab; its top frame has the same id
    std::string m_strSessionId;  // empty when no tab is controlled
    std::map<std::string, std::string> m_frameUrls;  // frame id -> URL it navigated to
    std::string m_strContextId;                      // our browser context in the running browser
    bool m_bFreshBrowser = false;                    // the tab being opened is the browser's first
    std::uint64_t m_nOpenTicket = 0;                 // the opening in progress; 0 when none
    std::uint64_t m_nLastTicket = 0;
    CBrowserLaunch m_launch;           // how the browser was last asked to start
    std::string m_strPendingUrl;       // navigated to once the tab is open; holds the login
    bool m_bPageUnresponsive = false;  // a command went unanswered; the page has not answered since
    std::chrono::steady_clock::time_point m_silentSince;  // when that command went unanswered
    std::optional<std::chrono::steady_clock::time_point> m_lastStartFailure;
    std::string m_strStartFailure;  // why it failed then
    std::unique_ptr<CBrowserProcess> m_process;
    std::unique_ptr<CDevToolsClient> m_client;  // after m_process: its reader stops first
};

}  // namespace kova
