// The link's backlog count and the reader's pause at its limit.
#include "link/message_backlog.h"

#include <algorithm>

namespace kova {

void CMessageBacklog::SetLimit(std::size_t limit) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_nLimit = std::max<std::size_t>(limit, 1);
    }
    m_changed.notify_all();
}

void CMessageBacklog::Added() {
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_nCount;
    m_nPeak = std::max(m_nPeak, m_nCount);
}

void CMessageBacklog::Removed(std::size_t count) {
    bool resume = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_nCount -= std::min(count, m_nCount);
        resume = m_bPaused && HasRoomLocked();
    }
    if (resume) {
        m_changed.notify_all();
    }
}

bool CMessageBacklog::HasRoomLocked() const {
    if (m_nWaitingRequests > 0 && m_nCount <= m_nLimit * kRequestAllowance) {
        return true;
    }
    // Between the two marks the reader keeps the state it had, so that it does not wake for
    // every single message delivered.
    return m_bPaused ? m_nCount <= m_nLimit / 2 : m_nCount <= m_nLimit;
}

bool CMessageBacklog::WaitForRoom(const std::atomic<bool>& stop) {
    std::unique_lock<std::mutex> lock(m_lock);
    if (!HasRoomLocked()) {
        m_bPaused = true;
        m_changed.wait(lock, [&] { return stop.load() || HasRoomLocked(); });
        m_bPaused = false;
    }
    return !stop.load();
}

void CMessageBacklog::Wake() {
    // Under the lock, so that a reader between its check and its wait does not miss it.
    std::lock_guard<std::mutex> guard(m_lock);
    m_changed.notify_all();
}

CMessageBacklog::CRequestWait::CRequestWait(CMessageBacklog& backlog) : m_backlog(backlog) {
    {
        std::lock_guard<std::mutex> guard(m_backlog.m_lock);
        ++m_backlog.m_nWaitingRequests;
    }
    m_backlog.m_changed.notify_all();
}

CMessageBacklog::CRequestWait::~CRequestWait() {
    std::lock_guard<std::mutex> guard(m_backlog.m_lock);
    --m_backlog.m_nWaitingRequests;
}

std::size_t CMessageBacklog::GetCount() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_nCount;
}

std::size_t CMessageBacklog::GetPeak() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_nPeak;
}

}  // namespace kova
