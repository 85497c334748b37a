// Clicks through SendInput, keys through the dialog manager, as the agent's would come.
#include "support/win32_dialog_input.h"

#include <cwchar>

#include "platform/win32/wide_text.h"
#include "support/wait_for.h"

namespace kova::test {
namespace {

// Feeds mouse and keyboard input to windows of this thread and pumps the message queue itself.
// DispatchOne offers a message to the dialog manager first when its top-level window is a dialog.
// Clicks arrive through the system's input and have to be waited for; keys are built by hand and
// given to DispatchOne directly.
bool IsDialog(HWND window) {
    // Room for the six characters of #32770, one more and the terminator: a longer class name is
    // cut to seven characters and so cannot match.
    wchar_t className[8] = {};
    return window != nullptr && GetClassNameW(window, className, 8) != 0 &&
           std::wcscmp(className, L"#32770") == 0;
}

// One message as the main loop's Run handles it.
void DispatchOne(MSG& message) {
    HWND top = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (IsDialog(top) && IsDialogMessageW(top, &message)) {
        return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

}  // namespace

void DispatchAsTheMainLoop() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchOne(message);
    }
}

bool ClickControl(HWND control) {
    RECT frame;
    if (control == nullptr || !GetWindowRect(control, &frame) ||
        !SetCursorPos((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2)) {
        return false;
    }
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    if (SendInput(2, inputs, sizeof(INPUT)) != 2) {
        return false;
    }
    HWND top = GetAncestor(control, GA_ROOT);
    bool released = false;
    return WaitFor([&] {
        MSG message;
        bool dispatched = false;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            dispatched = true;
            // Looked at before the dispatch, which may destroy the window and leave GetAncestor
            // nothing to find.
            released = released || (message.message == WM_LBUTTONUP && message.hwnd != nullptr &&
                                    GetAncestor(message.hwnd, GA_ROOT) == top);
            DispatchOne(message);
        }
        // The pass that dispatches the release still returns false; a later pass that finds the
        // queue empty ends the wait.
        return released && !dispatched;
    });
}

void KeyToDialog(HWND dialog, WORD virtualKey) {
    HWND focus = GetFocus();
    if (focus == nullptr || GetAncestor(focus, GA_ROOT) != dialog) {
        focus = dialog;
    }
    const UINT scan = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    for (const UINT kind : {WM_KEYDOWN, WM_KEYUP}) {
        MSG message = {};
        message.hwnd = focus;
        message.message = kind;
        message.wParam = virtualKey;
        // The scan code starts at bit 16; the release also sets bits 30 (key was down) and 31
        // (going up). Scan code 0x1C gives 0x001C0001, then 0xC01C0001.
        message.lParam = kind == WM_KEYDOWN ? 1 | (scan << 16)
                                            : static_cast<LPARAM>(1 | (scan << 16) | (3u << 30));
        DispatchOne(message);
    }
    // A character message that TranslateMessage posted for the key is still queued here.
    DispatchAsTheMainLoop();
}

void TypeOver(HWND edit, const std::string& text) {
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Widen(text).c_str()));
    DispatchAsTheMainLoop();
}

void CloseByItsBox(HWND window) {
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    DispatchAsTheMainLoop();
}

}  // namespace kova::test
