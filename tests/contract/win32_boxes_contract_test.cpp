// The message-box and notice contracts run against MessageBoxW: a thread timer, which the box's
// own loop dispatches, reads the box once it is up and clicks the button the agent would.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "adapters/win32/win32_message_boxes.h"
#include "adapters/win32/win32_notice_window.h"
#include "contract/message_boxes_contract.h"
#include "contract/notice_window_contract.h"
#include "platform/win32/wide_text.h"

namespace kova::contract {
namespace {

std::wstring WindowText(HWND window) {
    // The length leaves out the terminating null, so one more character is reserved for it.
    // GetWindowTextW returns the count it copied without the null, and the resize trims to that:
    // "Kova" takes a buffer of 5 and ends with 4, an empty text a buffer of 1 and ends with 0.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The box's text is its one static control with text (the icon's has none).
BOOL CALLBACK FindBoxText(HWND child, LPARAM found) {
    wchar_t className[16] = {};
    GetClassNameW(child, className, 16);
    if (std::wstring(className) == L"Static" && GetWindowTextLengthW(child) > 0) {
        *reinterpret_cast<std::wstring*>(found) = WindowText(child);
        // FALSE ends the enumeration, so the first match is the one kept.
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindDialogOfThread(HWND window, LPARAM found) {
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    // #32770 is the system's window class for dialogs, message boxes included. A box not yet
    // visible is passed over, so the timer looks again on its next tick.
    if (std::wstring(className) == L"#32770" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// PressNext has to come before the call that opens the box, because that call blocks until the box
// is answered. From then on the box's own loop runs LookForBox, which stores caption and text and
// then clicks.
class Win32BoxesHarness {
  public:
    // A timer callback carries no pointer of the caller's, so the harness is reached through this
    // static; only the one built last can be armed.
    Win32BoxesHarness() { s_pArmed = this; }
    ~Win32BoxesHarness() {
        Disarm();
        s_pArmed = nullptr;
    }
    // A copy would hold the same timer id and stop the other's timer when destroyed.
    Win32BoxesHarness(const Win32BoxesHarness&) = delete;
    Win32BoxesHarness& operator=(const Win32BoxesHarness&) = delete;

    IMessageBoxes& Boxes() { return m_boxes; }
    bool PressNext(int answer) {
        Disarm();
        m_nAnswer = answer;
        // With no window, SetTimer ignores the id passed and returns a new one, which must be kept
        // to stop the timer. The ticks come to this thread's queue, so the box must be opened on
        // the same thread.
        m_timer = SetTimer(nullptr, 0, 10, &Win32BoxesHarness::LookForBox);
        return m_timer != 0;
    }
    std::pair<std::string, std::string> LastBoxShown() const { return m_lastShown; }

  private:
    static void CALLBACK LookForBox(HWND, UINT, UINT_PTR, DWORD) {
        Win32BoxesHarness* self = s_pArmed;
        // KillTimer does not take back a WM_TIMER already queued, so a late tick may find no
        // harness.
        if (self == nullptr) {
            return;
        }
        HWND box = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), &FindDialogOfThread,
                          reinterpret_cast<LPARAM>(&box));
        if (box == nullptr) {
            return;  // not up yet
        }
        // Stopped before the click, so one PressNext answers one box and a further tick cannot
        // touch the next.
        self->Disarm();
        std::wstring text;
        EnumChildWindows(box, &FindBoxText, reinterpret_cast<LPARAM>(&text));
        self->m_lastShown = {Narrow(WindowText(box)), Narrow(text)};
        // The buttons' ids are the answers they give.
        HWND button = GetDlgItem(box, self->m_nAnswer);
        if (button == nullptr) {
            ADD_FAILURE() << "the box has no button for " << self->m_nAnswer;
            // The timer is already stopped and no other click will come, so the box is asked to
            // close rather than left waiting; posting lets this callback return first.
            PostMessageW(box, WM_CLOSE, 0, 0);
            return;
        }
        SendMessageW(button, BM_CLICK, 0, 0);
    }
    void Disarm() {
        if (m_timer != 0) {
            // Zero means no timer is running, which makes Disarm harmless to repeat.
            KillTimer(nullptr, m_timer);
            m_timer = 0;
        }
    }

    static Win32BoxesHarness* s_pArmed;
    CWin32MessageBoxes m_boxes;
    UINT_PTR m_timer = 0;
    int m_nAnswer = AnswerOk;
    std::pair<std::string, std::string> m_lastShown;
};

Win32BoxesHarness* Win32BoxesHarness::s_pArmed = nullptr;

class Win32NoticesHarness {
  public:
    INoticeWindow& Notices() { return m_notices; }
    void PressOkNext() { ASSERT_TRUE(m_boxes.PressNext(AnswerOk)); }
    // The pair holds the caption first and the text second.
    std::string LastNoticeTextShown() const { return m_boxes.LastBoxShown().second; }

  private:
    Win32BoxesHarness m_boxes;
    CWin32NoticeWindow m_notices;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, MessageBoxesContract, Win32BoxesHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, NoticeWindowContract, Win32NoticesHarness);

HWND DialogOfThisThread() {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindDialogOfThread, reinterpret_cast<LPARAM>(&box));
    return box;
}

TEST(Win32NoticeWindow, ARetitledNoticeShowsItsNewTitleInItsCaption) {
    CWin32NoticeWindow notices;
    std::wstring captionShown;
    const int answer = notices.ShowNotice("Kova", "Kova, time remaining: 10", "Form not found",
                                          [&captionShown](INoticeWindow::IHandle& box) {
                                              // The accented letter checks that a title beyond
                                              // ASCII reaches the wide caption intact.
                                              box.SetTitle("Kova, time remaining: 9 \u00e9");
                                              HWND shown = DialogOfThisThread();
                                              ASSERT_NE(shown, nullptr);
                                              // Read before Close, as the caption goes with the
                                              // box.
                                              captionShown = WindowText(shown);
                                              box.Close();
                                          });
    // A box closed through its handle, with no button pressed, answers 0.
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(captionShown, L"Kova, time remaining: 9 \u00e9");
}

TEST(Win32NoticeWindow, WhatOnOpenThrowsClosesTheBoxAndReachesTheCaller) {
    CWin32NoticeWindow notices;
    EXPECT_THROW(notices.ShowNotice("Kova", "Kova", "Form not found",
                                    [](INoticeWindow::IHandle&) {
                                        // Thrown while the box is up, the exception has to come
                                        // out of ShowNotice with its type kept, after the box is
                                        // closed.
                                        throw std::runtime_error("the lookup failed");
                                    }),
                 std::runtime_error);
    EXPECT_EQ(DialogOfThisThread(), nullptr) << "the box is gone";
}

}  // namespace
}  // namespace kova::contract
