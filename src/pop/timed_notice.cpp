// The timed notice: the box on the main thread, a watcher thread that wakes once a tick or
// when the box closes, and touches the box only through its handle while it is open.
#include "pop/timed_notice.h"

#include <system_error>
#include <thread>

#include "foundation/catcher.h"
#include "foundation/diagnostic_log.h"

namespace kova {

CTimedNotice::CTimedNotice(INoticeWindow& window, std::chrono::milliseconds tick)
    : m_window(window), m_tick(tick.count() > 0 ? tick : std::chrono::milliseconds(1)) {}

int CTimedNotice::ShowTimed() {
    if (m_nTimeLimit == 0) {
        return m_window.ShowNotice(m_strCaption, m_strCaption, m_strText, {});
    }
    // Formatted before the watcher starts, so that both threads agree on it from the start.
    const std::string title =
        m_bCountdown ? m_strCaption + ", time remaining: " + std::to_string(m_nTimeLimit / 1000)
                     : m_strCaption;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bClosed = false;
        m_pHandle = nullptr;
    }
    m_bTimedOut = false;

    std::thread watcher;
    try {
        watcher = std::thread(
            [this, title] { RunLoggingFailures("CTimedNotice::Watch", [&] { Watch(title); }); });
    } catch (const std::system_error& error) {
        AppendLog(std::string("CTimedNotice::ShowTimed failed to start the watcher. ") +
                  error.what());
        return -1;
    }

    const int answer =
        m_window.ShowNotice(m_strCaption, title, m_strText, [this](INoticeWindow::IHandle& handle) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_bTimedOut) {
                // The limit passed before the box came up.
                handle.Close();
            } else {
                m_pHandle = &handle;
            }
        });
    {
        // From here on the handle is gone: the watcher must not reach it any more.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pHandle = nullptr;
        m_bClosed = true;
    }
    m_closed.notify_all();
    watcher.join();
    return m_bTimedOut ? 0 : answer;
}

void CTimedNotice::Watch(std::string title) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // Ticks fall on whole multiples of the tick from the start, so that a late wake-up does
    // not push every later tick back.
    std::uint64_t ticks = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        const Clock::time_point due = start + m_tick * (ticks + 1);
        if (m_closed.wait_until(lock, due, [this] { return m_bClosed; })) {
            return;
        }
        // The latest tick that has fallen due, counted in countdown milliseconds.
        ticks = static_cast<std::uint64_t>((Clock::now() - start) / m_tick);
        const std::uint64_t elapsedMs = ticks * 1000;
        if (elapsedMs >= m_nTimeLimit) {
            m_bTimedOut = true;
            if (m_pHandle != nullptr) {
                m_pHandle->Close();
            }
            return;
        }
        if (m_bCountdown && m_pHandle != nullptr) {
            const std::uint64_t remainingMs = m_nTimeLimit - elapsedMs;
            title = Retitled(title, static_cast<std::uint32_t>((remainingMs + 999) / 1000));
            m_pHandle->SetTitle(title);
        }
    }
}

std::string CTimedNotice::Retitled(const std::string& title, std::uint32_t remainingSeconds) {
    const std::string::size_type blank = title.rfind(' ');
    const std::string kept =
        blank == std::string::npos ? std::string() : title.substr(0, blank + 1);
    return kept + std::to_string(remainingSeconds);
}

}  // namespace kova
