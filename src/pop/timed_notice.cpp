// The timed notice: the box on the main thread and its countdown on a window timer of the main
// loop, which runs only while the box is up, so that no other thread ever touches the box.
#include "pop/timed_notice.h"

#include <algorithm>

#include "foundation/catcher.h"

namespace kova {

CTimedNotice::CTimedNotice(INoticeWindow& window, IMainLoop& mainLoop,
                           std::chrono::milliseconds tick)
    : m_window(window),
      m_mainLoop(mainLoop),
      m_nTickMs(static_cast<std::uint32_t>(std::clamp<std::chrono::milliseconds::rep>(
          tick.count(), 1, static_cast<std::chrono::milliseconds::rep>(UINT32_MAX)))) {}

CTimedNotice::~CTimedNotice() {
    StopCountdown();
}

int CTimedNotice::ShowTimed() {
    if (m_nTimeLimit == 0) {
        return m_window.ShowNotice(m_strCaption, m_strCaption, m_strText, {});
    }
    m_strTitle = CutTitle(
        m_bCountdown ? m_strCaption + ", time remaining: " + std::to_string(m_nTimeLimit / 1000)
                     : m_strCaption);
    m_nTicks = 0;
    m_bTimedOut = false;

    int answer = -1;
    const bool shown = RunLoggingFailures("CTimedNotice::ShowTimed", [&] {
        answer = m_window.ShowNotice(
            m_strCaption, m_strTitle, m_strText, [this](INoticeWindow::IHandle& handle) {
                m_pHandle = &handle;
                m_mainLoop.StartTimer(this, kCountdownTimer, m_nTickMs, [this] { OnTick(); });
            });
    });
    // Also when the box threw: its handle is gone either way.
    StopCountdown();
    if (!shown) {
        return -1;
    }
    return m_bTimedOut ? 0 : answer;
}

void CTimedNotice::OnTick() {
    // Each tick stands for one second of the countdown, as the ticks are at least that apart.
    ++m_nTicks;
    const std::uint64_t elapsedMs = m_nTicks * 1000;
    if (elapsedMs >= m_nTimeLimit) {
        m_bTimedOut = true;
        INoticeWindow::IHandle* const handle = m_pHandle;
        StopCountdown();
        if (handle != nullptr) {
            handle->Close();
        }
        return;
    }
    if (m_bCountdown && m_pHandle != nullptr) {
        const std::uint64_t remainingMs = m_nTimeLimit - elapsedMs;
        m_strTitle = Retitled(m_strTitle, static_cast<std::uint32_t>((remainingMs + 999) / 1000));
        m_pHandle->SetTitle(m_strTitle);
    }
}

void CTimedNotice::StopCountdown() {
    m_mainLoop.KillTimer(this, kCountdownTimer);
    m_pHandle = nullptr;
}

std::string CTimedNotice::Retitled(const std::string& title, std::uint32_t remainingSeconds) {
    const std::string::size_type blank = title.rfind(' ');
    const std::string kept =
        blank == std::string::npos ? std::string() : title.substr(0, blank + 1);
    return CutTitle(kept + std::to_string(remainingSeconds));
}

std::string CTimedNotice::CutTitle(std::string title) {
    if (title.size() > kTitleLength) {
        std::size_t length = kTitleLength;
        // Never half a UTF-8 character: back off to the start of the one that is cut.
        while (length > 0 && (static_cast<unsigned char>(title[length]) & 0xC0) == 0x80) {
            --length;
        }
        title.resize(length);
    }
    return title;
}

}  // namespace kova
