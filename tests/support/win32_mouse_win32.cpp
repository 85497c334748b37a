// Clicks sent through SendInput, as the agent's mouse would.
#include "support/win32_mouse.h"

#include "platform/win32/wide_text.h"
#include "support/wait_for.h"

namespace kova::test {

// Sends a real click at a window's centre and pumps the thread's queue until its release has been
// dispatched, and reads a window's text.
bool ClickAndDispatch(HWND window, MouseButton button) {
    RECT frame;
    if (!GetWindowRect(window, &frame) ||
        !SetCursorPos((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2)) {
        return false;
    }
    const bool left = button == MouseButton::Left;
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN;
    inputs[1].mi.dwFlags = left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP;
    if (SendInput(2, inputs, sizeof(INPUT)) != 2) {
        return false;
    }
    const UINT release = left ? WM_LBUTTONUP : WM_RBUTTONUP;
    bool released = false;
    return WaitFor([&] {
        MSG message;
        bool dispatched = false;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            dispatched = true;
            // The very window must get the release; one that reaches a child or a parent does not
            // count.
            released = released || (message.message == release && message.hwnd == window);
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // True only on a pass that found nothing, so messages posted by the click's handler are
        // dispatched first.
        return released && !dispatched;
    });
}

std::string WindowTextOf(HWND window) {
    if (window == nullptr) {
        return {};
    }
    // One more for the terminator GetWindowTextW writes; the resize then cuts the string to the
    // count it returned, which can be smaller than the length asked for.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
}

}  // namespace kova::test
