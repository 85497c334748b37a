// The pending-request table: ids, records, answers, waits and the sweep.
#include "link/pending_requests.h"

#include <algorithm>

namespace kova {

// Matches answers to sent requests by id and type, and lets senders block until an answer, a lost
// link or a time-out. Add enters a record before the request goes out, Wait blocks on it, Answer
// or FailWaiters settles it from another thread, and Sweep later removes it. Records are shared
// pointers, so a waiter's record outlives its removal from the table. The flags in a record are
// changed under m_lock, while change notices go out after it is released.
std::uint16_t CPendingRequests::NextId() {
    // Needs m_lock, which Add and TakeId hold. After 65535 the 16-bit counter wraps to 0 and the
    // id becomes 1.
    ++m_nLastId;
    if (m_nLastId == 0) {
        // An answered request with id 0 would read as a failure to every caller.
        m_nLastId = 1;
    }
    return m_nLastId;
}

std::shared_ptr<CAsyncRequest> CPendingRequests::Add(int requestType) {
    auto record = std::make_shared<CAsyncRequest>();
    record->m_nRequestType = requestType;
    std::lock_guard<std::mutex> guard(m_lock);
    // The id is taken and the record appended under one lock, so table order is the order of ids
    // given out, which the newest-first search relies on.
    record->m_nRequestId = NextId();
    m_records.push_back(record);
    return record;
}

std::uint16_t CPendingRequests::TakeId() {
    std::lock_guard<std::mutex> guard(m_lock);
    return NextId();
}

// Compares pointers, not ids, so another record with the same wrapped id stays. A record already
// gone is ignored.
void CPendingRequests::Remove(const std::shared_ptr<CAsyncRequest>& record) {
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = std::find(m_records.begin(), m_records.end(), record);
    if (it != m_records.end()) {
        m_records.erase(it);
    }
}

std::shared_ptr<CAsyncRequest> CPendingRequests::FindNewest(std::uint16_t requestId,
                                                            int requestType,
                                                            bool unansweredOnly) const {
    // Newest first: the request just sent is at the back, older ones with a wrapped id are
    // stale.
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
        const CAsyncRequest& record = **it;
        if (record.m_nRequestId == requestId && record.m_nRequestType == requestType &&
            !(unansweredOnly && record.m_bAnswered)) {
            return *it;
        }
    }
    return nullptr;
}

bool CPendingRequests::Answer(std::uint16_t requestId, int requestType, int error) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Answered records are passed over, so a repeated answer cannot overwrite the first; it
        // returns false unless an older unanswered record matches.
        const auto record = FindNewest(requestId, requestType, true);
        if (!record) {
            return false;
        }
        record->m_nError = error;
        record->m_bAnswered = true;
    }
    // Called after the lock is released, because m_onChange may lead to a check that takes m_lock
    // again.
    NotifyChanged();
    return true;
}

CWaitOutcome CPendingRequests::Wait(std::uint16_t requestId, int requestType,
                                    std::chrono::milliseconds timeout, const Waiter& waiter) {
    std::unique_lock<std::mutex> lock(m_lock);
    // Answered records count here: an answer may arrive before its sender starts to wait, and then
    // the wait ends at once.
    const auto record = FindNewest(requestId, requestType, false);
    if (!record) {
        return CWaitOutcome{};
    }
    record->m_bWaiting = true;
    const auto settled = [&record] { return record->m_bAnswered || record->m_bLinkLost; };
    if (waiter) {
        // The waiter calls the check below, which locks m_lock itself; the mutex is not recursive,
        // and Answer needs it too.
        lock.unlock();
        waiter(
            [this, &settled] {
                std::lock_guard<std::mutex> guard(m_lock);
                return settled();
            },
            timeout);
        lock.lock();
    } else {
        m_changed.wait_for(lock, timeout, settled);
    }
    record->m_bWaiting = false;
    CWaitOutcome outcome;
    // The record's flags decide, not the result of the wait, so an answer that arrives just at the
    // time-out still counts. An answer also wins over a lost link.
    if (record->m_bAnswered) {
        outcome.m_kind = CWaitOutcome::Answered;
        outcome.m_nError = record->m_nError;
    } else {
        outcome.m_kind = record->m_bLinkLost ? CWaitOutcome::LinkLost : CWaitOutcome::TimedOut;
    }
    return outcome;
}

void CPendingRequests::FailWaiters() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const auto& record : m_records) {
            // Records nobody waits for stay untouched and age out through Sweep.
            if (record->m_bWaiting && !record->m_bAnswered) {
                record->m_bLinkLost = true;
            }
        }
    }
    NotifyChanged();
}

void CPendingRequests::NotifyChanged() {
    m_changed.notify_all();
    if (m_onChange) {
        m_onChange();
    }
}

CSweepResult CPendingRequests::Sweep() {
    CSweepResult result;
    std::lock_guard<std::mutex> guard(m_lock);
    // The predicate also collects ids and counts sweeps, so it relies on running once for each
    // record.
    std::erase_if(m_records, [&](const std::shared_ptr<CAsyncRequest>& record) {
        if (record->m_bWaiting) {
            return false;
        }
        if (record->m_bAnswered) {
            result.m_answered.push_back(record->m_nRequestId);
            return true;
        }
        // With the limit at 3, the count reaches 1, 2 and 3 while the record stays; the fourth
        // sweep makes it 4 and removes it.
        if (++record->m_nSweepsUnanswered > kSweepsBeforeDroppingUnanswered) {
            result.m_unanswered.push_back(record->m_nRequestId);
            return true;
        }
        return false;
    });
    return result;
}

std::size_t CPendingRequests::GetCount() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_records.size();
}

}  // namespace kova
