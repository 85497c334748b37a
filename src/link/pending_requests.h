// CPendingRequests: the link engine's table of requests waiting for their answers, the request
// id counter, and the waits on them. One lock covers ids, records, answers and the sweep.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace kova {

// One request sent and not yet swept away.
struct CAsyncRequest {
    std::uint16_t m_nRequestId = 0;
    int m_nRequestType = 0;
    int m_nError = 0;  // the answer's error code, 0 until answered
    bool m_bAnswered = false;
    bool m_bWaiting = true;    // its sender still waits; nobody may remove it meanwhile
    bool m_bLinkLost = false;  // the link closed before the answer came
    int m_nSweepsUnanswered = 0;
};

// How a wait ended.
struct CWaitOutcome {
    enum Kind { Answered, TimedOut, LinkLost, NotFound };
    Kind m_kind = NotFound;
    int m_nError = 0;
};

// What a sweep removed, to be logged by the caller outside the lock.
struct CSweepResult {
    std::vector<std::uint16_t> m_answered;
    std::vector<std::uint16_t> m_unanswered;
};

class CPendingRequests {
  public:
    // Unanswered records nobody waits for are kept for this many sweeps, for a late answer.
    static constexpr int kSweepsBeforeDroppingUnanswered = 3;

    // Waits until done() holds or the time-out passes, as a main loop's responsive wait does.
    using Waiter =
        std::function<bool(const std::function<bool()>& done, std::chrono::milliseconds timeout)>;

    CPendingRequests() = default;
    // onChange is told, on the thread that changed it and without the table's lock, whenever
    // a waiter's record was answered or failed: it wakes waits that a Waiter does.
    explicit CPendingRequests(std::function<void()> onChange) : m_onChange(std::move(onChange)) {}

    // Takes the next id (16-bit; the first is 1; 0 is skipped when the counter wraps, it is
    // the keep-alive's) and enters a record for it. The sender is its waiter.
    std::shared_ptr<CAsyncRequest> Add(int requestType);
    // Takes an id without entering a record (the disconnect notice).
    std::uint16_t TakeId();
    // Removes a record whose request was never sent.
    void Remove(const std::shared_ptr<CAsyncRequest>& record);

    // Stores an answer in the newest unanswered record with this id and type and wakes its
    // waiter. False when there is none.
    bool Answer(std::uint16_t requestId, int requestType, int error);

    // Waits for the newest record with this id and type to be answered, for at most timeout:
    // on the table's own condition, or through waiter when one is given. Afterwards nobody
    // waits for it: the sweep may remove it.
    CWaitOutcome Wait(std::uint16_t requestId, int requestType, std::chrono::milliseconds timeout,
                      const Waiter& waiter = nullptr);

    // The link is gone: every waiter wakes at once.
    void FailWaiters();

    // Removes answered records nobody waits for, and unanswered ones after a few sweeps.
    CSweepResult Sweep();

    std::size_t GetCount() const;

  private:
    // Under m_lock.
    std::shared_ptr<CAsyncRequest> FindNewest(std::uint16_t requestId, int requestType,
                                              bool unansweredOnly) const;
    std::uint16_t NextId();
    void NotifyChanged();

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<CAsyncRequest>> m_records;  // in the order entered
    std::uint16_t m_nLastId = 0;
    const std::function<void()> m_onChange;
};

}  // namespace kova
