// Matching DevTools replies to waiting commands by id, passing on the events the owner wants,
// and dismissing a page's dialogs while asked to.
#include "adapters/chromium/devtools_client.h"

#include <vector>

namespace kova {
namespace {

// Start files a Pending under the next id and writes the command; from then on the reader thread
// finishes it. OnMessage fills in the reply, while OnTabEnded and OnClosed fail commands whose tab
// or browser has gone. A waiting Call sees m_bDone and takes its own entry out of m_pending; a
// command with a callback is taken out by the reader thread, which then runs the callback. m_mutex
// guards this shared state and is released before owner callbacks run, since those may send
// further commands.
const char kGoneText[] = "the browser is gone";
const char kTabGoneText[] = "the browser tab is gone";

// The browser writes an event's method first: an unwanted one is dropped before the whole
// message (a console message may be megabytes) is parsed.
std::optional<std::string> LeadingMethod(const std::string& text) {
    // Only this exact compact opening is recognised. Anything else, such as a reply starting with
    // its id, gives nullopt, which means "parse it in full", not "malformed".
    static const std::string kOpening = "{\"method\":\"";
    if (text.compare(0, kOpening.size(), kOpening) != 0) {
        return std::nullopt;
    }
    const std::size_t end = text.find('"', kOpening.size());
    // A backslash before the closing quote means the name is escaped, so the cut would be wrong
    // and the parser must read it. With no backslash find gives npos, which is never below end.
    if (end == std::string::npos || text.find('\\', kOpening.size()) < end) {
        return std::nullopt;
    }
    // For {"method":"Page.loadEventFired", the opening is 11 characters and the closing quote is
    // at 30, so 19 characters are taken from position 11.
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

// The transport's destructor joins the reader thread, so the client must not be destroyed from one
// of its own reader-thread callbacks.
CDevToolsClient::~CDevToolsClient() {
    m_transport.reset();
}

std::int64_t CDevToolsClient::Start(const std::string& method, const nlohmann::json& params,
                                    std::shared_ptr<Pending> pending, CDevToolsResult* failure) {
    const std::string sessionId = pending->m_strSessionId;
    std::int64_t id = 0;
    {
        std::lock_guard lock(m_mutex);
        const bool tabGone = m_bWatchedGone && sessionId == m_strWatchedSession;
        // Checked in the same locked block that registers the command: OnClosed sets m_bClosed and
        // empties the map under this lock too, so a command is either refused here or found there.
        if (m_bClosed || tabGone) {
            *failure = {{}, m_bClosed ? kGoneText : kTabGoneText, false, true};
            return 0;
        }
        // Ids start at 1, which leaves 0 free to mean failure.
        id = ++m_nLastId;
        // Registered before the write, because the reader thread may receive the reply before Send
        // returns and drops replies whose id it does not find.
        m_pending[id] = std::move(pending);
    }
    // Written with m_mutex released: a write to a full pipe can block, and the reader needs the
    // mutex to go on handling messages.
    const std::optional<std::string> text = CommandText(id, method, params, sessionId);
    if (text && m_pTransport->Send(*text)) {
        return id;
    }
    std::lock_guard lock(m_mutex);
    m_pending.erase(id);
    *failure = text ? CDevToolsResult{{}, kGoneText, false, true}
                    : CDevToolsResult{{}, method + ": a text of the command is not valid UTF-8"};
    return 0;
}

CDevToolsResult CDevToolsClient::Call(const std::string& method, const nlohmann::json& params,
                                      const std::string& sessionId,
                                      std::chrono::milliseconds bound) {
    auto pending = std::make_shared<Pending>();
    pending->m_strSessionId = sessionId;
    CDevToolsResult failure;
    const std::int64_t id = Start(method, params, pending, &failure);
    if (id == 0) {
        return failure;
    }
    const bool replied = WaitFor(
        [&] {
            std::lock_guard lock(m_mutex);
            return pending->m_bDone;
        },
        bound);
    std::lock_guard lock(m_mutex);
    // Once the entry is out, OnMessage drops a late reply. If OnClosed has already emptied the map
    // this does nothing, and the local shared_ptr still holds the outcome.
    m_pending.erase(id);
    // m_bDone is read again because the reply may have come between the wait giving up and this
    // lock; it is then returned instead of a time-out.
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
        // done() locks m_mutex itself, as the lambda in Call does, so calling it with the lock
        // held would deadlock. The lock is taken again because wait_for expects it held when the
        // predicate returns.
        lock.unlock();
        const bool held = done();
        lock.lock();
        return held;
    });
}

void CDevToolsClient::Send(const std::string& method, const nlohmann::json& params,
                           const std::string& sessionId, Reply onReply) {
    auto pending = std::make_shared<Pending>();
    // An empty m_onReply marks a caller that waits and removes its own entry. Nobody waits here,
    // so a do-nothing callback stands in; without it the entry would stay in m_pending after its
    // reply.
    pending->m_onReply = onReply ? std::move(onReply) : [](CDevToolsResult) {};
    pending->m_strSessionId = sessionId;
    CDevToolsResult failure;
    if (Start(method, params, pending, &failure) == 0) {
        pending->m_onReply(std::move(failure));
    }
}

void CDevToolsClient::WatchTab(const std::string& targetId, const std::string& sessionId) {
    std::lock_guard lock(m_mutex);
    m_strWatchedTarget = targetId;
    m_strWatchedSession = sessionId;
    // A new watch starts with a live tab; otherwise Start would refuse commands to the new session
    // because the previous one had ended.
    m_bWatchedGone = false;
}

void CDevToolsClient::DismissDialogsUntil(std::chrono::steady_clock::time_point until) {
    std::lock_guard lock(m_mutex);
    // The latest call replaces the earlier time, so passing a time already past ends the
    // dismissing.
    m_dismissDialogsUntil = until;
}

void CDevToolsClient::CloseCommands() {
    // Only the command direction is closed. The reader goes on until the browser's end of the
    // other pipe closes, and that is what leads to OnClosed.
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
    bool tabEnded = false;  // the watched tab's session is not found any more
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
            // This code shows that the session is gone even when no event has told of it, so the
            // reply can end the watched tab as well.
            pending->m_result.m_bGone = reply.m_nErrorCode == kSessionNotFound;
            // The session must not be empty: with no tab watched, a browser-wide command also has
            // an empty session and would match.
            tabEnded = pending->m_result.m_bGone && !m_bWatchedGone &&
                       !m_strWatchedSession.empty() &&
                       pending->m_strSessionId == m_strWatchedSession;
        } else {
            pending->m_result.m_result = std::move(reply.m_result);
        }
        // A waiting caller's entry stays, since Call erases it after reading the result.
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
    // Comes after this command's own outcome is delivered; OnTabEnded then fails the session's
    // other unanswered commands.
    if (tabEnded) {
        OnTabEnded();
    }
}

void CDevToolsClient::OnEvent(CDevToolsEvent event) {
    // Filters events whose method LeadingMethod could not read. Both filters come before EndsTab,
    // so wantsEvent must accept the tab-ending events for them to be noticed, and likewise dialog
    // openings for dismissal.
    if (m_callbacks.wantsEvent && !m_callbacks.wantsEvent(event.m_strMethod)) {
        return;
    }
    bool tabEnded = false;
    {
        std::lock_guard lock(m_mutex);
        tabEnded = !m_bWatchedGone && EndsTab(event, m_strWatchedTarget, m_strWatchedSession);
    }
    if (tabEnded) {
        // Runs before onEvent, so the tab's waiting commands have already failed when the owner
        // hears why.
        OnTabEnded();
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

bool CDevToolsClient::EndAsGone(Pending& pending, const char* error) {
    pending.m_bDone = true;
    pending.m_result = {{}, error, false, true};
    return static_cast<bool>(pending.m_onReply);
}

// A command to a tab that is gone may never be answered: it fails now, not at its bound.
void CDevToolsClient::OnTabEnded() {
    std::vector<std::shared_ptr<Pending>> toCallBack;
    {
        std::lock_guard lock(m_mutex);
        m_bWatchedGone = true;
        for (auto waiting = m_pending.begin(); waiting != m_pending.end();) {
            // A command already done keeps its real reply, which its caller has yet to collect.
            if (waiting->second->m_strSessionId != m_strWatchedSession ||
                waiting->second->m_bDone) {
                ++waiting;
            } else if (EndAsGone(*waiting->second, kTabGoneText)) {
                toCallBack.push_back(waiting->second);
                waiting = m_pending.erase(waiting);
            } else {
                ++waiting;  // its caller takes it out
            }
        }
        m_replied.notify_all();
    }
    // The callbacks were gathered under the lock and run after it, because one that calls Send
    // would lock m_mutex again.
    for (const std::shared_ptr<Pending>& pending : toCallBack) {
        pending->m_onReply(std::move(pending->m_result));
    }
    if (m_callbacks.wake) {
        m_callbacks.wake();
    }
}

void CDevToolsClient::OnClosed() {
    std::map<std::int64_t, std::shared_ptr<Pending>> pending;
    {
        std::lock_guard lock(m_mutex);
        m_bClosed = true;
        // Taking the whole map lets the callbacks below run unlocked without another thread
        // changing what is being iterated.
        pending.swap(m_pending);
        for (auto& [id, waiting] : pending) {
            EndAsGone(*waiting, kGoneText);
        }
        m_replied.notify_all();
    }
    for (auto& [id, waiting] : pending) {
        if (waiting->m_onReply) {
            waiting->m_onReply(std::move(waiting->m_result));
        }
    }
    // Waiting callers are told to look again before onClosed runs, and they find their commands
    // failed as gone.
    if (m_callbacks.wake) {
        m_callbacks.wake();
    }
    m_callbacks.onClosed();
}

}  // namespace kova
