// Matching DevTools replies to waiting commands by id, and passing events on.
#include "adapters/chromium/devtools_client.h"

namespace kova {
namespace {

const char kGoneText[] = "the browser is gone";

}  // namespace

CDevToolsClient::CDevToolsClient(CUniqueFd fromBrowser, CUniqueFd toBrowser, Callbacks callbacks)
    : m_callbacks(std::move(callbacks)) {
    // Made in the body, once the other members are ready, because the reader thread may call back
    // at once. The callbacks hold this, so the client has to stay at one address.
    m_transport = std::make_unique<CPipeTransport>(
        std::move(fromBrowser), std::move(toBrowser),
        CPipeTransport::Callbacks{[this](std::string message) { OnMessage(message); },
                                  [this] { OnClosed(); }});
}

CDevToolsClient::~CDevToolsClient() {
    m_transport.reset();
}

// Must not be called from the onEvent or onClosed callback: the reader thread that runs them also
// delivers the replies, so the call would wait for itself until the bound ran out.
CDevToolsResult CDevToolsClient::Call(const std::string& method, const nlohmann::json& params,
                                      const std::string& sessionId,
                                      std::chrono::milliseconds bound) {
    auto pending = std::make_shared<Pending>();
    std::int64_t id = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_bClosed) {
            return {{}, kGoneText};
        }
        id = ++m_nLastId;
        // Entered before sending, because the reply can arrive before Send returns and OnMessage
        // drops a reply whose id is not in the map.
        m_pending[id] = pending;
    }
    const std::optional<std::string> text = CommandText(id, method, params, sessionId);
    // Sent without the lock, so the reader can go on delivering replies while the write is under
    // way.
    const bool sent = text && m_transport->Send(*text);
    std::unique_lock lock(m_mutex);
    if (!sent) {
        m_pending.erase(id);
        return {{}, text ? kGoneText : method + ": a text of the command is not valid UTF-8"};
    }
    // The bound counts from here, after the sending. The condition covers a reply that came before
    // the wait, and wake-ups meant for other calls.
    const bool replied = m_replied.wait_for(lock, bound, [&] { return pending->m_bDone; });
    // Once the entry is gone, a late reply finds nothing to fill. The local pointer keeps the
    // result alive for the lines below.
    m_pending.erase(id);
    if (!replied) {
        return {{}, method + " timed out after " + std::to_string(bound.count()) + " ms"};
    }
    return std::move(pending->m_result);
}

void CDevToolsClient::CloseCommands() {
    m_transport->CloseCommands();
}

bool CDevToolsClient::Closed() const {
    std::lock_guard lock(m_mutex);
    return m_bClosed;
}

void CDevToolsClient::OnMessage(const std::string& text) {
    std::optional<CDevToolsMessage> message = ParseDevToolsMessage(text);
    if (!message) {
        return;  // not ours to understand; the browser's later messages still count
    }
    if (message->m_event) {
        // Called without the mutex, so the callback may use Closed() without a deadlock.
        m_callbacks.onEvent(std::move(*message->m_event));
        return;
    }
    CDevToolsReply& reply = *message->m_reply;
    std::lock_guard lock(m_mutex);
    const auto waiting = m_pending.find(reply.m_nId);
    if (waiting == m_pending.end()) {
        return;  // its caller gave up waiting
    }
    Pending& pending = *waiting->second;
    pending.m_bDone = true;
    if (reply.m_strError) {
        pending.m_result.m_strError = *reply.m_strError;
    } else {
        pending.m_result.m_result = std::move(reply.m_result);
    }
    // All callers share one condition variable, so all are woken and each looks at its own
    // m_bDone.
    m_replied.notify_all();
}

void CDevToolsClient::OnClosed() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the same lock that Call registers under: a call is either in the map and ended
        // below, or sees the flag and never waits.
        m_bClosed = true;
        for (auto& [id, pending] : m_pending) {
            pending->m_bDone = true;
            pending->m_result.m_strError = kGoneText;
        }
        m_replied.notify_all();
    }
    // The lock is released first, so the owner may ask Closed() from here and gets true.
    m_callbacks.onClosed();
}

}  // namespace kova
