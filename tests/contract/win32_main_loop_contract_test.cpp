// The main-loop contract run against the loop on the Windows message loop; a modal call is a
// nested message loop, as a modal box's own, left once the condition holds.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "adapters/win32/win32_main_loop.h"
#include "contract/main_loop_contract.h"

namespace kova::contract {
namespace {

class Win32LoopHarness {
  public:
    IMainLoop& Loop() { return m_loop; }
    // Tasks run only inside Run, so time passes in a modal call of a task of its own.
    bool LetTimersRunUntil(const std::function<bool()>& done) {
        bool reached = false;
        m_loop.Post([&] {
            reached = RunModal(done);
            m_loop.Quit(0);
        });
        m_loop.Run();
        return reached;
    }
    // What MessageBoxW and DialogBoxW do inside: GetMessage and DispatchMessage until the box
    // ends. The condition may change on another thread, so the wait for messages is short.
    bool RunModal(const std::function<bool()>& until) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!until()) {
            if (std::chrono::steady_clock::now() >= end) {
                return false;
            }
            MsgWaitForMultipleObjectsEx(0, nullptr, 5, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            MSG message{};
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
                if (until()) {
                    return true;
                }
            }
        }
        return true;
    }

  private:
    CWin32MainLoop m_loop;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, MainLoopContract, Win32LoopHarness);

}  // namespace
}  // namespace kova::contract

namespace kova {
namespace {

constexpr UINT kAnswer = WM_APP + 7;

LRESULT CALLBACK AnsweringWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kAnswer) {
        *reinterpret_cast<bool*>(GetWindowLongPtrW(window, GWLP_USERDATA)) = true;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// What a responsive wait waits for often comes in a message it dispatches itself (a window's
// answer, posted before the wait began): the wait ends then, not at its time limit or at the
// next message that happens to come.
TEST(Win32MainLoopWaitTest, EndsOnceAMessageItDispatchedMeetsItsCondition) {
    CWin32MainLoop loop;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &AnsweringWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KovaAnsweringWindow";
    RegisterClassExW(&windowClass);
    HWND window = CreateWindowExW(0, L"KovaAnsweringWindow", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    bool answered = false;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&answered));
    PostMessageW(window, kAnswer, 0, 0);

    // A watch that wakes the wait with a message of no meaning if it has not ended within a
    // generous bound, so that the fault shows as a failure and not as a minute's hang.
    HANDLE returned = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> nudged{false};
    std::thread watch([&] {
        if (WaitForSingleObject(returned, 10000) != WAIT_OBJECT_0) {
            nudged = true;
            PostMessageW(window, WM_NULL, 0, 0);
        }
    });
    const bool reached = loop.WaitResponsive([&] { return answered; }, 60000);
    SetEvent(returned);
    watch.join();
    CloseHandle(returned);
    DestroyWindow(window);
    EXPECT_TRUE(reached);
    EXPECT_FALSE(nudged) << "the wait slept on after the answer it dispatched";
}

}  // namespace
}  // namespace kova
