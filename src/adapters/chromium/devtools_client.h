// CDevToolsClient: the DevTools protocol over the browser's pipe. Each command gets the next
// id; a caller either waits, within a bound and through the owner's wait, for the reply of that
// id, or hands over a callback that the reply goes to. Events the owner wants and the end of the
// pipe go to the owner's callbacks on the reader thread; other events are dropped there.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "adapters/chromium/devtools_message.h"
#include "adapters/chromium/pipe_transport.h"
#include "platform/posix/unique_fd.h"

namespace kova {

// A command's outcome: the result object, or the failure's text.
struct CDevToolsResult {
    nlohmann::json m_result;
    std::string m_strError;    // empty on success
    bool m_bTimedOut = false;  // no reply came within the bound
    // The pipe is closed, or the tab the command went to is gone: no later command to it works.
    bool m_bGone = false;
    bool Ok() const { return m_strError.empty(); }
};

class CDevToolsClient {
  public:
    using Reply = std::function<void(CDevToolsResult result)>;
    // Waits until done() holds or the bound has passed; true when it held.
    using Wait = std::function<bool(const std::function<bool()>& done, std::chrono::milliseconds)>;

    struct Callbacks {
        std::function<void(CDevToolsEvent event)> onEvent;  // reader thread
        std::function<void()> onClosed;                     // reader thread, once
        // Reader thread: whether an event of this method goes to onEvent. Empty: every one.
        std::function<bool(const std::string& method)> wantsEvent = {};
        // How a caller waits for its reply, and how that wait is told to look again (any
        // thread). Empty: on a condition variable of this client.
        Wait wait = {};
        std::function<void()> wake = {};
    };

    CDevToolsClient(CUniqueFd fromBrowser, CUniqueFd toBrowser, Callbacks callbacks);
    ~CDevToolsClient();
    CDevToolsClient(const CDevToolsClient&) = delete;
    CDevToolsClient& operator=(const CDevToolsClient&) = delete;

    // Sends the command (to the tab of sessionId, or the browser when empty) and waits for its
    // reply. Fails with a text on a protocol error, a time-out, when the pipe is gone, or
    // without sending anything when a text in the command is not valid UTF-8.
    CDevToolsResult Call(const std::string& method, const nlohmann::json& params,
                         const std::string& sessionId, std::chrono::milliseconds bound);
    // Sends the command without waiting; its outcome goes to onReply on the reader thread (at
    // once on the caller's thread when it cannot be sent), or nowhere when onReply is empty.
    void Send(const std::string& method, const nlohmann::json& params, const std::string& sessionId,
              Reply onReply);
    // Until then, a JavaScript dialog a page opens is dismissed at once on the reader thread
    // and its opening passed on; after it, dialogs are left to the agent and not passed on.
    void DismissDialogsUntil(std::chrono::steady_clock::time_point until);
    // The tab whose end the reader watches for (none when sessionId is empty). Once it hears it
    // (EndsTab), the session's commands waiting for a reply and every later one fail as gone,
    // without waiting for the main thread to hear the event.
    void WatchTab(const std::string& targetId, const std::string& sessionId);
    // Closes the browser's command pipe: the browser ends itself.
    void CloseCommands();
    bool Closed() const;

  private:
    struct Pending {
        bool m_bDone = false;
        CDevToolsResult m_result;
        Reply m_onReply;  // empty for a caller that waits
        std::string m_strSessionId;
    };

    // Registers the command and sends it; its id, or 0 with the failure in *failure.
    std::int64_t Start(const std::string& method, const nlohmann::json& params,
                       std::shared_ptr<Pending> pending, CDevToolsResult* failure);
    // Under m_mutex: ends the command as failed, as gone; true when it goes to a callback,
    // which the caller then calls outside the lock.
    static bool EndAsGone(Pending& pending, const char* error);
    void OnTabEnded();
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds bound);
    void OnMessage(const std::string& text);
    void OnEvent(CDevToolsEvent event);
    void OnClosed();

    Callbacks m_callbacks;
    mutable std::mutex m_mutex;
    std::condition_variable m_replied;
    std::int64_t m_nLastId = 0;                                   // guarded by m_mutex
    std::map<std::int64_t, std::shared_ptr<Pending>> m_pending;   // guarded by m_mutex
    bool m_bClosed = false;                                       // guarded by m_mutex
    std::chrono::steady_clock::time_point m_dismissDialogsUntil;  // guarded by m_mutex
    std::string m_strWatchedTarget;                               // guarded by m_mutex
    std::string m_strWatchedSession;                              // guarded by m_mutex
    bool m_bWatchedGone = false;                                  // guarded by m_mutex
    // Last: its reader thread uses everything above and stops before they go.
    std::unique_ptr<CPipeTransport> m_transport;
    // The same, for sending: it stays set while the reader stops, which may still send (a
    // dialog's dismissal) and then finds the command pipe closed. The reader sends only once
    // DismissDialogsUntil was called, under m_mutex, long after this was set.
    CPipeTransport* m_pTransport = nullptr;
};

}  // namespace kova
