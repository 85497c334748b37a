// CCommandSource: line splitting and the pauses of one command stream.
#include "command_source.h"

namespace kova {

// Input may break anywhere, so m_partial keeps the unfinished tail for the next call: "li" and
// then "st\nwa" queues "list" and leaves "wa".
void CCommandSource::AddText(const char* bytes, std::size_t count) {
    m_partial.append(bytes, count);
    std::size_t start = 0;
    for (std::size_t end; (end = m_partial.find('\n', start)) != std::string::npos;
         start = end + 1) {
        std::string line = m_partial.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        m_lines.push_back(std::move(line));
    }
    // Erased once, after the loop; if no newline was found, start is still 0 and the whole tail
    // stays.
    m_partial.erase(0, start);
}

void CCommandSource::Finish() {
    if (!m_partial.empty()) {
        m_lines.push_back(m_partial);
        m_partial.clear();
    }
    m_bFinished = true;
}

void CCommandSource::Pause(const CCommandResult& result, std::int64_t nowMs) {
    m_nStarted = nowMs;
    if (result.m_nWaitMs >= 0) {
        m_nWaitUntil = nowMs + result.m_nWaitMs;
    }
    m_strAwaitDevice = result.m_strAwaitDevice;
    m_nAwaitClients = result.m_nAwaitClients;
    const bool awaiting = !m_strAwaitDevice.empty() || m_nAwaitClients > 0;
    // A limit counts only while something is awaited; with -1 Paused goes on waiting until the
    // condition is met.
    m_nLimitAt = awaiting && result.m_nAwaitLimitMs >= 0 ? nowMs + result.m_nAwaitLimitMs : -1;
}

bool CCommandSource::Paused(std::int64_t nowMs, const CServerCore& core, COutbox& out) {
    if (m_nWaitUntil >= 0) {
        if (nowMs < m_nWaitUntil) {
            return true;
        }
        // Reports the wait that was asked for, not the time passed: started at 1000 with 500 ms
        // and polled at 1730, it still says 500.
        out.m_notices.push_back("waited " + std::to_string(m_nWaitUntil - m_nStarted) + " ms");
        m_nWaitUntil = -1;
        return false;
    }
    if (m_strAwaitDevice.empty() && m_nAwaitClients == 0) {
        return false;
    }
    // A device takes precedence over a client count if both are set.
    const bool done = !m_strAwaitDevice.empty()
                          ? core.IsRegistered(m_strAwaitDevice)
                          : core.Clients().size() >= static_cast<std::size_t>(m_nAwaitClients);
    const std::string what = !m_strAwaitDevice.empty()
                                 ? "registered " + m_strAwaitDevice
                                 : "clients " + std::to_string(core.Clients().size());
    // Tested before the limit, so a registration seen in the same poll in which the limit runs out
    // still counts as success.
    if (done) {
        out.m_notices.push_back(what);
    } else if (m_nLimitAt >= 0 && nowMs >= m_nLimitAt) {
        out.m_warnings.push_back("gave up waiting: not " + what);
    } else {
        return true;
    }
    // Clearing these makes the end reported once; later polls find nothing awaited and return
    // false.
    m_strAwaitDevice.clear();
    m_nAwaitClients = 0;
    m_nLimitAt = -1;
    return false;
}

std::optional<std::string> CCommandSource::NextLine() {
    if (m_lines.empty()) {
        return std::nullopt;
    }
    std::string line = std::move(m_lines.front());
    m_lines.pop_front();
    return line;
}

std::optional<std::int64_t> CCommandSource::WakeTime() const {
    if (m_nWaitUntil >= 0) {
        return m_nWaitUntil;
    }
    if (m_nLimitAt >= 0) {
        return m_nLimitAt;
    }
    return std::nullopt;
}

}  // namespace kova
