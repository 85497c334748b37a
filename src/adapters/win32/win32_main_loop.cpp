// The main loop on the Windows message loop: one wake message at a time for the task queue,
// window timers by fresh system ids, a responsive wait that pumps everything but input.
#include "adapters/win32/win32_main_loop.h"

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <stdexcept>

#include "foundation/catcher.h"

namespace kova {
namespace {

constexpr UINT kWakeMessage = WM_APP + 1;      // a task may be waiting
constexpr UINT kQuitMessage = WM_APP + 2;      // Run looks at its Quit
constexpr UINT kFireHeldMessage = WM_APP + 3;  // what a responsive wait held back
constexpr const wchar_t* kWindowClass = L"KovaMainLoopWindow";

void RegisterWindowClass(WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    // A second loop of the process finds the class there already.
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        throw std::runtime_error("the main loop's window class cannot be registered");
    }
}

// A message for a modeless dialog's window goes through its dialog manager, which moves the
// focus with Tab and the arrows, presses the default button on Enter and Cancel on Esc, and
// follows the mnemonics; true when the dialog took it.
bool TakenByItsDialog(MSG& message) {
    if (message.hwnd == nullptr) {
        return false;
    }
    HWND top = GetAncestor(message.hwnd, GA_ROOT);
    wchar_t className[8] = {};
    if (top == nullptr || GetClassNameW(top, className, 8) == 0 ||
        std::wcscmp(className, L"#32770") != 0) {
        return false;
    }
    return IsDialogMessageW(top, &message) != FALSE;
}

}  // namespace

CWin32MainLoop* CWin32MainLoop::s_pMainLoop = nullptr;

CWin32MainLoop::CWin32MainLoop() {
    RegisterWindowClass(&CWin32MainLoop::WindowProc);
    m_waitWoken = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (m_waitWoken == nullptr) {
        throw std::runtime_error("the main loop's wake event cannot be made");
    }
    // A message-only window: never shown, no display needed, not enumerated by other programs.
    m_window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleW(nullptr), this);
    if (m_window == nullptr) {
        CloseHandle(m_waitWoken);
        throw std::runtime_error("the main loop's window cannot be made");
    }
    if (s_pMainLoop == nullptr) {
        s_pMainLoop = this;
    }
}

CWin32MainLoop::~CWin32MainLoop() {
    if (s_pMainLoop == this) {
        s_pMainLoop = nullptr;
    }
    // Its timers and the messages posted to it go with the window; queued tasks are dropped
    // unrun with m_tasks.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    DestroyWindow(m_window);
    CloseHandle(m_waitWoken);
}

LRESULT CALLBACK CWin32MainLoop::WindowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* self = reinterpret_cast<CWin32MainLoop*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr) {
        switch (message) {
            case kWakeMessage:
                self->RunOneTask();
                return 0;
            case kQuitMessage:
                return 0;  // only ends Run's GetMessage
            case kFireHeldMessage:
                self->ReleaseHeld();
                return 0;
            case WM_TIMER:
                self->FireTimer(wParam);
                return 0;
            default:
                break;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void CWin32MainLoop::Post(Task task) {
    if (!task) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(task));
    if (!m_bWakePosted) {
        // Posted under the lock: once the main thread has seen the task it may destroy the
        // loop. A failed post (the queue full) is tried again by the next Post or Run.
        m_bWakePosted = PostMessageW(m_window, kWakeMessage, 0, 0) != FALSE;
    }
}

void CWin32MainLoop::RequestWake() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bWakePosted && !m_tasks.empty()) {
        m_bWakePosted = PostMessageW(m_window, kWakeMessage, 0, 0) != FALSE;
    }
}

void CWin32MainLoop::RunOneTask() {
    if (m_bWaiting) {
        // The wake stays counted as posted, so no other is sent meanwhile; the wait's end
        // sends it again.
        m_bWakeHeld = true;
        return;
    }
    Task task;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bWakePosted = false;
        if (!m_bRunning || m_bQuitAsked || m_tasks.empty()) {
            return;  // the next Run wakes the queue again
        }
        task = std::move(m_tasks.front());
        m_tasks.pop_front();
    }
    // Before the task runs: a modal box it opens keeps running those behind it.
    RequestWake();
    RunLoggingFailures("CWin32MainLoop::Run", task);
}

void CWin32MainLoop::StartTimer(const void* owner, int id, std::uint32_t periodMs, Task onTimer) {
    const TimerKey key{owner, id};
    const auto found = m_timers.find(key);
    if (found != m_timers.end()) {
        ::KillTimer(m_window, found->second.m_nId);
        m_timerKeys.erase(found->second.m_nId);
    }
    const UINT_PTR timerId = ++m_nLastTimerId;
    const UINT period = std::clamp<std::uint32_t>(periodMs, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    if (SetTimer(m_window, timerId, period, nullptr) == 0) {
        throw std::runtime_error("a window timer cannot be started");
    }
    // A new callback object: a callback in progress keeps the one it runs.
    m_timers[key] = CWindowTimer{timerId, std::make_shared<Task>(std::move(onTimer))};
    m_timerKeys[timerId] = key;
}

void CWin32MainLoop::KillTimer(const void* owner, int id) {
    const TimerKey key{owner, id};
    const auto found = m_timers.find(key);
    if (found == m_timers.end()) {
        return;
    }
    ::KillTimer(m_window, found->second.m_nId);
    m_timerKeys.erase(found->second.m_nId);
    m_timers.erase(found);
    m_heldTimers.erase(std::remove(m_heldTimers.begin(), m_heldTimers.end(), key),
                       m_heldTimers.end());
}

void CWin32MainLoop::FireTimer(UINT_PTR timerId) {
    const auto key = m_timerKeys.find(timerId);
    if (key == m_timerKeys.end()) {
        return;  // a WM_TIMER of a timer since killed or restarted
    }
    if (m_bWaiting) {
        if (std::find(m_heldTimers.begin(), m_heldTimers.end(), key->second) ==
            m_heldTimers.end()) {
            m_heldTimers.push_back(key->second);
        }
        return;
    }
    const std::shared_ptr<Task> task = m_timers.at(key->second).m_task;
    RunLoggingFailures("CWin32MainLoop timer", *task);
}

int CWin32MainLoop::Run() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bQuitAsked) {
            m_bQuitAsked = false;
            return m_nExitCode;
        }
        m_bRunning = true;
    }
    RequestWake();  // the tasks left by the last Run
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_bQuitAsked) {
                break;
            }
        }
        MSG message{};
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // WM_QUIT, from the system or another part of the process: it ends Run too.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_nExitCode = static_cast<int>(message.wParam);
            break;
        }
        if (got == -1) {
            break;
        }
        if (TakenByItsDialog(message)) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bRunning = false;
    m_bQuitAsked = false;
    return m_nExitCode;
}

void CWin32MainLoop::Quit(int exitCode) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nExitCode = exitCode;
    m_bQuitAsked = true;  // kept for the next Run when none runs
    PostMessageW(m_window, kQuitMessage, 0, 0);
}

bool CWin32MainLoop::WaitResponsive(const std::function<bool()>& done, std::uint32_t timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const bool outer = m_bWaiting;
    m_bWaiting = true;
    bool quitHeld = false;
    int quitCode = 0;
    bool reached = done();
    while (!reached) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) {
            break;
        }
        // Paint, sent and posted messages; the agent's clicks and keys stay queued for the
        // loop after the wait, and the loop's own messages are held by its window.
        MSG message{};
        while (!quitHeld &&
               PeekMessageW(&message, nullptr, 0, 0,
                            PM_REMOVE | PM_QS_PAINT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE)) {
            if (message.message == WM_QUIT) {
                quitHeld = true;  // for the loop after the wait
                quitCode = static_cast<int>(message.wParam);
                break;
            }
            DispatchMessageW(&message);
        }
        // What was dispatched may have been the answer waited for.
        if ((reached = done())) {
            break;
        }
        MsgWaitForMultipleObjectsEx(1, &m_waitWoken, static_cast<DWORD>(left),
                                    quitHeld
                                        ? QS_PAINT | QS_SENDMESSAGE
                                        : QS_PAINT | QS_POSTMESSAGE | QS_SENDMESSAGE | QS_TIMER,
                                    0);
        reached = done();
    }
    m_bWaiting = outer;
    if (quitHeld) {
        PostQuitMessage(quitCode);
    }
    if (!m_bWaiting) {
        // Queued, not called: the caller of the wait returns first.
        if (!m_heldTimers.empty() || !m_heldCalls.empty()) {
            PostMessageW(m_window, kFireHeldMessage, 0, 0);
        }
        if (std::exchange(m_bWakeHeld, false)) {
            PostMessageW(m_window, kWakeMessage, 0, 0);
        }
    }
    return reached;
}

void CWin32MainLoop::WakeWait() {
    SetEvent(m_waitWoken);
}

void CWin32MainLoop::ReleaseHeld() {
    if (m_bWaiting) {
        return;  // the wait in progress posts it again when it ends
    }
    for (const TimerKey& key : std::exchange(m_heldTimers, {})) {
        // Killed since by an earlier one of these: KillTimer took it off m_timers.
        const auto found = m_timers.find(key);
        if (found != m_timers.end()) {
            const std::shared_ptr<Task> task = found->second.m_task;
            RunLoggingFailures("CWin32MainLoop timer", *task);
        }
    }
    for (Task& call : std::exchange(m_heldCalls, {})) {
        RunLoggingFailures("CWin32MainLoop held call", call);
    }
}

void CWin32MainLoop::RunOutsideWait(Task call) {
    if (m_bWaiting) {
        m_heldCalls.push_back(std::move(call));
        return;
    }
    call();
}

void CWin32MainLoop::RunOutsideWaitOfMainLoop(Task call) {
    if (s_pMainLoop != nullptr) {
        s_pMainLoop->RunOutsideWait(std::move(call));
    } else {
        call();
    }
}

}  // namespace kova
