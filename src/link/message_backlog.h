// CMessageBacklog: how many link messages wait for the main thread, and the reader's pause
// while too many do, so that a flood from the server is held back by TCP instead of by memory.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace kova {

class CMessageBacklog {
  public:
    static constexpr std::size_t kDefaultLimit = 4096;
    // While a request waits for its answer the reader reads on up to this many times the
    // limit: the answer is usually close behind, and a server that floods without answering
    // must still not grow the client without bound.
    static constexpr std::size_t kRequestAllowance = 4;

    // Above limit messages the reader pauses; it reads on once half of them are left.
    void SetLimit(std::size_t limit);

    // Any thread: a message was queued for the main thread.
    void Added();
    // Main thread: a message was delivered or dropped.
    void Removed(std::size_t count = 1);

    // Reader thread: returns at once while there is room (more of it while a request waits
    // for its answer, which may be behind the backlog); else waits until the main thread has
    // caught up. False when stop was set (and Wake called) meanwhile.
    bool WaitForRoom(const std::atomic<bool>& stop);
    // Any thread: a paused reader looks at its stop flag again.
    void Wake();

    // While it lives, a request waits for its answer, so the reader pauses only at the
    // request allowance.
    class CRequestWait {
      public:
        explicit CRequestWait(CMessageBacklog& backlog);
        ~CRequestWait();
        CRequestWait(const CRequestWait&) = delete;
        CRequestWait& operator=(const CRequestWait&) = delete;

      private:
        CMessageBacklog& m_backlog;
    };

    std::size_t GetCount() const;
    // The most messages that waited at one time.
    std::size_t GetPeak() const;

  private:
    bool HasRoomLocked() const;

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::size_t m_nLimit = kDefaultLimit;
    std::size_t m_nCount = 0;
    std::size_t m_nPeak = 0;
    int m_nWaitingRequests = 0;
    bool m_bPaused = false;  // between reaching the limit and falling to half of it
};

}  // namespace kova
