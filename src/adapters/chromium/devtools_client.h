// CDevToolsClient: the DevTools protocol over the browser's pipe. Each command gets the next
// id and its caller waits, within a bound, for the reply of that id; events and the end of the
// pipe go to the owner's callbacks on the reader thread.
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
#include "foundation/unique_fd.h"

namespace kova {

// A command's outcome: the result object, or the failure's text.
struct CDevToolsResult {
    nlohmann::json m_result;
    std::string m_strError;  // empty on success
    bool Ok() const { return m_strError.empty(); }
};

class CDevToolsClient {
  public:
    struct Callbacks {
        std::function<void(CDevToolsEvent event)> onEvent;  // reader thread
        std::function<void()> onClosed;                     // reader thread, once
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
    // Closes the browser's command pipe: the browser ends itself.
    void CloseCommands();
    bool Closed() const;

  private:
    struct Pending {
        bool m_bDone = false;
        CDevToolsResult m_result;
    };

    void OnMessage(const std::string& text);
    void OnClosed();

    Callbacks m_callbacks;
    mutable std::mutex m_mutex;
    std::condition_variable m_replied;
    std::int64_t m_nLastId = 0;                                  // guarded by m_mutex
    std::map<std::int64_t, std::shared_ptr<Pending>> m_pending;  // guarded by m_mutex
    bool m_bClosed = false;                                      // guarded by m_mutex
    // Last: its reader thread uses everything above and stops before they go.
    std::unique_ptr<CPipeTransport> m_transport;
};

}  // namespace kova
