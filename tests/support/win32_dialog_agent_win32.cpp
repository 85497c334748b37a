// A thread timer drives the dialog: the dialog's loop dispatches it only when its queue is
// empty, so each step sees the dialog after the one before has been handled.
#include "support/win32_dialog_agent.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/win32/wide_text.h"

namespace kova::test {
namespace {

// Runs queued steps against a modal dialog from a 10 ms thread timer. Start sets this pointer and
// the timer; Tick, which Windows calls without an object, finds the agent through the pointer.
// Each tick looks up the dialog that takes input and runs at most one step on it. Once the steps
// are used up and the dialog is gone, Stop disarms the agent.
CDialogAgent* s_pArmed = nullptr;

BOOL CALLBACK FindInputDialog(HWND window, LPARAM found) {
    if (ClassOf(window) == L"#32770" && IsWindowVisible(window) && IsWindowEnabled(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        // Ends the enumeration at the first match; a modal dialog disables its owner, so the
        // enabled one is the top of the stack.
        return FALSE;
    }
    return TRUE;
}

void PostToFocus(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND focus = GetFocus();
    ASSERT_NE(focus, nullptr) << "nothing has the focus";
    PostMessageW(focus, message, wParam, lParam);
}

}  // namespace

void CDialogAgent::Start(std::deque<Step> steps, std::chrono::milliseconds bound) {
    Stop();
    m_steps = std::move(steps);
    m_bound = bound;
    m_deadline = std::chrono::steady_clock::now() + bound;
    m_bRan = false;
    s_pArmed = this;
    m_timer = SetTimer(nullptr, 0, 10, &CDialogAgent::Tick);
    ASSERT_NE(m_timer, 0u);
}

void CALLBACK CDialogAgent::Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (s_pArmed != nullptr) {
        s_pArmed->OnTick();
    }
}

void CDialogAgent::OnTick() {
    HWND dialog = InputDialogOfThisThread();
    const bool late = std::chrono::steady_clock::now() >= m_deadline;
    if (m_steps.empty()) {
        if (dialog == nullptr) {
            Stop();
        } else if (late) {
            ADD_FAILURE() << "the dialog is still up after the agent's last step";
            PostMessageW(dialog, WM_CLOSE, 0, 0);
            // A new deadline, so a dialog that ignores WM_CLOSE is reported once per bound and not
            // on every tick.
            m_deadline = std::chrono::steady_clock::now() + m_bound;
        }
        return;
    }
    if (dialog == nullptr) {
        if (late) {
            ADD_FAILURE() << "no dialog came up for the agent";
            m_steps.clear();
            Stop();
        }
        return;
    }
    // Taken off the queue before it runs: a step may open another modal dialog, whose loop ticks
    // this agent again and must then find the next step in front.
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    m_bRan = true;
    m_deadline = std::chrono::steady_clock::now() + m_bound;
    step(dialog);
}

void CDialogAgent::Stop() {
    if (m_timer != 0) {
        KillTimer(nullptr, m_timer);
        m_timer = 0;
    }
    if (s_pArmed == this) {
        s_pArmed = nullptr;
    }
}

HWND InputDialogOfThisThread() {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindInputDialog, reinterpret_cast<LPARAM>(&dialog));
    return dialog;
}

void TypeKeysOver(HWND edit, const std::string& text) {
    ASSERT_NE(edit, nullptr);
    // With everything selected the first character replaces the old text; an empty text posts
    // nothing and leaves the old one in place.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    for (wchar_t character : Widen(text)) {
        PostMessageW(edit, WM_CHAR, character, 1);
    }
}

void PressKey(UINT virtualKey) {
    PostToFocus(WM_KEYDOWN, virtualKey, 1);
    PostToFocus(WM_KEYUP, virtualKey, 1 | (1u << 30) | (1u << 31));
}

void ClickButton(HWND dialog, int buttonId) {
    HWND button = GetDlgItem(dialog, buttonId);
    ASSERT_NE(button, nullptr) << "no button " << buttonId;
    // Posted, so that a click that opens another modal dialog does not hold up the step.
    PostMessageW(button, BM_CLICK, 0, 0);
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

}  // namespace kova::test
