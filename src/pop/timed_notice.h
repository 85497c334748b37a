// CTimedNotice: the message box of the screen pops that closes itself after its time limit,
// counting the remaining seconds down in its title.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "ports/main_loop.h"
#include "ports/notice_window.h"

namespace kova {

class CTimedNotice {
  public:
    // How long one second of the countdown lasts; tests shorten it.
    static constexpr std::chrono::milliseconds kTick{1000};
    // The countdown's window timer, owned by the notice.
    static constexpr int kCountdownTimer = 1;
    // The title's buffer holds 80 characters with the terminating zero.
    static constexpr std::size_t kTitleLength = 79;

    CTimedNotice(INoticeWindow& window, IMainLoop& mainLoop,
                 std::chrono::milliseconds tick = kTick);
    CTimedNotice(const CTimedNotice&) = delete;
    CTimedNotice& operator=(const CTimedNotice&) = delete;
    ~CTimedNotice();

    // Filled by the pop before ShowTimed.
    std::string m_strCaption;
    std::string m_strText;
    std::uint32_t m_nTimeLimit = 0;  // ms; 0: an ordinary box without a countdown
    bool m_bCountdown = true;        // the title shows the remaining seconds

    // Main thread. Shows the box and returns once it is closed: the box's answer, 0 when the
    // time limit closed it, -1 when showing it failed (logged).
    int ShowTimed();

  private:
    // One tick of the countdown timer, on the main thread while the box is open: closes the
    // box at the first tick at or after the time limit, else retitles it.
    void OnTick();
    // Ends the countdown; from here on the box's handle is not touched.
    void StopCountdown();
    static std::string Retitled(const std::string& title, std::uint32_t remainingSeconds);
    static std::string CutTitle(std::string title);

    INoticeWindow& m_window;
    IMainLoop& m_mainLoop;
    const std::uint32_t m_nTickMs;

    // Main thread only. The handle is set while the box is open: from its onOpen until
    // ShowNotice returns or throws.
    INoticeWindow::IHandle* m_pHandle = nullptr;
    std::string m_strTitle;
    std::uint64_t m_nTicks = 0;
    bool m_bTimedOut = false;
};

}  // namespace kova
