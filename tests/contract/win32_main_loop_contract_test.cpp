// The main-loop contract run against the loop on the Windows message loop; a modal call is a
// nested message loop, as a modal box's own, left once the condition holds.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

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
