// Matching DevTools replies to waiting commands by id, passing on the events the owner wants,
// and dismissing a page's dialogs while asked to.
#include "adapters/chromium/devtools_client.h"

namespace kova {
namespace {

const char kGoneText[] = "the browser is gone";

// The browser writes an event's method first: an unwanted one is dropped before the whole
// message (a console message may be megabytes) is parsed.
std::optional<std::string> LeadingMethod(const std::string& text) {
    static const std::string kOpening = "{\"method\":\"";
    if (text.compare(0, kOpening.size(), kOpening) != 0) {
        return std::nullopt;
    }
    const std::size_t end = text.find('"', kOpening.size());
    if (end == std::string::npos || text.find('\\', kOpening.size()) < end) {
        return std::nullopt;
    }
    return text.substr(kOpening.size(), end - kOpening.size());
}

}  // namespace

CDevToolsClient::CDevToolsClient(CUniqueFd fromBrowser, CUniqueFd toBrowser, Callbacks callbacks)
    : m_callbacks(std::move(callbacks)) {
    m_transport = std::make_unique<CPipeTransport>(
        std::move(fromBrowser), std::move(toBrowser),
        CPipeTransport::Callbacks{[this](std::string message) { OnMessage(message); },
                                  [this] { OnClosed(); }});
    m_pTransport = m_transport.get();
}

CDevToolsClient::~CDevToolsClient() {
    m_transport.reset();
}

std::int64_t CDevToolsClient::Start(const std::string& method, const nlohmann::json& params,
                                    const std::string& sessionId, std::shared_ptr<Pending> pending,
                                    std::string* error) {
    std::int64_t id = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_bClosed) {
            *error = kGoneText;
            return 0;
        }
        id = ++m_nLastId;
        m_pending[id] = std::move(pending);
    }
    const std::optional<std::string> text = CommandText(id, method, params, sessionId);
    if (text && m_pTransport->Send(*text)) {
        return id;
    }
    std::lock_guard lock(m_mutex);
    m_pending.erase(id);
    *error = text ? kGoneText : method + ": a text of the command is not valid UTF-8";
    return 0;
}

CDevToolsResult CDevToolsClient::Call(const std::string& method, const nlohmann::json& params,
                                      const std::string& sessionId,
                                      std::chrono::milliseconds bound) {
    auto pending = std::make_shared<Pending>();
    std::string error;
    const std::int64_t id = Start(method, params, sessionId, pending, &error);
    if (id == 0) {
        return {{}, error};
    }
    const bool replied = WaitFor(
        [&] {
            std::lock_guard lock(m_mutex);
            return pending->m_bDone;
        },
        bound);
    std::lock_guard lock(m_mutex);
    m_pending.erase(id);
    if (!replied && !pending->m_bDone) {
        return {{}, method + " timed out after " + std::to_string(bound.count()) + " ms", true};
    }
    return std::move(pending->m_result);
}

bool CDevToolsClient::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds bound) {
    if (m_callbacks.wait) {
        return m_callbacks.wait(done, bound);
    }
    std::unique_lock lock(m_mutex);
    return m_replied.wait_for(lock, bound, [&] {
        lock.unlock();
        const bool held = done();
        lock.lock();
        return held;
    });
}

void CDevToolsClient::Send(const std::string& method, const nlohmann::json& params,
                           const std::string& sessionId, Reply onReply) {
    auto pending = std::make_shared<Pending>();
    pending->m_onReply = onReply ? std::move(onReply) : [](CDevToolsResult) {};
    std::string error;
    if (Start(method, params, sessionId, pending, &error) == 0) {
        pending->m_onReply({{}, error});
    }
}

void CDevToolsClient::DismissDialogsUntil(std::chrono::steady_clock::time_point until) {
    std::lock_guard lock(m_mutex);
    m_dismissDialogsUntil = until;
}

void CDevToolsClient::CloseCommands() {
    m_pTransport->CloseCommands();
}

bool CDevToolsClient::Closed() const {
    std::lock_guard lock(m_mutex);
    return m_bClosed;
}

void CDevToolsClient::OnMessage(const std::string& text) {
    if (const std::optional<std::string> method = LeadingMethod(text);
        method && m_callbacks.wantsEvent && !m_callbacks.wantsEvent(*method)) {
        return;
    }
    std::optional<CDevToolsMessage> message = ParseDevToolsMessage(text);
    if (!message) {
        return;  // not ours to understand; the browser's later messages still count
    }
    if (message->m_event) {
        OnEvent(std::move(*message->m_event));
        return;
    }
    CDevToolsReply& reply = *message->m_reply;
    std::shared_ptr<Pending> pending;
    {
        std::lock_guard lock(m_mutex);
        const auto waiting = m_pending.find(reply.m_nId);
        if (waiting == m_pending.end()) {
            return;  // its caller gave up waiting
        }
        pending = waiting->second;
        pending->m_bDone = true;
        if (reply.m_strError) {
            pending->m_result.m_strError = *reply.m_strError;
        } else {
            pending->m_result.m_result = std::move(reply.m_result);
        }
        if (pending->m_onReply) {
            m_pending.erase(waiting);
        }
        m_replied.notify_all();
    }
    if (pending->m_onReply) {
        pending->m_onReply(std::move(pending->m_result));
    } else if (m_callbacks.wake) {
        m_callbacks.wake();
    }
}

void CDevToolsClient::OnEvent(CDevToolsEvent event) {
    if (m_callbacks.wantsEvent && !m_callbacks.wantsEvent(event.m_strMethod)) {
        return;
    }
    if (event.m_strMethod == "Page.javascriptDialogOpening") {
        bool dismiss = false;
        {
            std::lock_guard lock(m_mutex);
            dismiss = std::chrono::steady_clock::now() < m_dismissDialogsUntil;
        }
        if (!dismiss) {
            return;
        }
        // The page's script stalls until the dialog is answered: answer it here, not after
        // the main thread has come round to it.
        Send("Page.handleJavaScriptDialog", {{"accept", false}}, event.m_strSessionId, {});
    }
    m_callbacks.onEvent(std::move(event));
}

void CDevToolsClient::OnClosed() {
    std::map<std::int64_t, std::shared_ptr<Pending>> pending;
    {
        std::lock_guard lock(m_mutex);
        m_bClosed = true;
        pending.swap(m_pending);
        for (auto& [id, waiting] : pending) {
            waiting->m_bDone = true;
            waiting->m_result.m_strError = kGoneText;
        }
        m_replied.notify_all();
    }
    for (auto& [id, waiting] : pending) {
        if (waiting->m_onReply) {
            waiting->m_onReply(std::move(waiting->m_result));
        }
    }
    if (m_callbacks.wake) {
        m_callbacks.wake();
    }
    m_callbacks.onClosed();
}

}  // namespace kova
