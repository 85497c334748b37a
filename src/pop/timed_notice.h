// CTimedNotice: the message box of the screen pops that closes itself after its time limit,
// counting the remaining seconds down in its title.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "ports/notice_window.h"

namespace kova {

class CTimedNotice {
  public:
    // How long one second of the countdown lasts; tests shorten it.
    static constexpr std::chrono::milliseconds kTick{1000};

    explicit CTimedNotice(INoticeWindow& window, std::chrono::milliseconds tick = kTick);
    CTimedNotice(const CTimedNotice&) = delete;
    CTimedNotice& operator=(const CTimedNotice&) = delete;
    ~CTimedNotice() = default;

    // Filled by the pop before ShowTimed.
    std::string m_strCaption;
    std::string m_strText;
    std::uint32_t m_nTimeLimit = 0;  // ms; 0: an ordinary box without a watcher
    bool m_bCountdown = true;        // the title shows the remaining seconds

    // Main thread. Shows the box and returns once it is closed and its watcher has ended: the
    // box's answer, 0 when the time limit closed it, -1 (nothing shown) when the watcher
    // could not be started.
    int ShowTimed();

  private:
    // The watcher thread: once a tick retitles the box, and closes it at the first tick at or
    // after the time limit; the box closing wakes it at once.
    void Watch(std::string title);
    static std::string Retitled(const std::string& title, std::uint32_t remainingSeconds);

    INoticeWindow& m_window;
    const std::chrono::milliseconds m_tick;

    std::atomic<bool> m_bTimedOut{false};
    // Guards the handle and the closed flag; the watcher waits on m_closed. The flag, not the
    // answer, ends the watcher, since a box may answer 0.
    std::mutex m_mutex;
    std::condition_variable m_closed;
    bool m_bClosed = false;
    INoticeWindow::IHandle* m_pHandle = nullptr;
};

}  // namespace kova
