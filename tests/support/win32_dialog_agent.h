// The agent at a modal Win32 dialog, for tests: steps run from inside the dialog's own loop
// once it is up, with keys and characters posted through that loop (its IsDialogMessage sees
// them, as it sees the keyboard's) and buttons clicked.
#pragma once

#include <windows.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>

namespace kova::test {

class CDialogAgent {
  public:
    using Step = std::function<void(HWND dialog)>;

    CDialogAgent() = default;
    ~CDialogAgent() { Stop(); }
    CDialogAgent(const CDialogAgent&) = delete;
    CDialogAgent& operator=(const CDialogAgent&) = delete;

    // Runs the steps in the next dialog of this thread that takes input (the top one of a
    // modal stack), each after what the one before posted has been handled. A dialog that does
    // not come up, or stays up after the last step, within the bound fails the test (and is
    // closed, so that the test goes on). Replaces steps not yet run.
    void Start(std::deque<Step> steps, std::chrono::milliseconds bound = std::chrono::seconds(20));
    // True when every step has run.
    bool Finished() const { return m_steps.empty() && m_bRan; }

  private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void OnTick();
    void Stop();

    std::deque<Step> m_steps;
    std::chrono::steady_clock::time_point m_deadline;
    std::chrono::milliseconds m_bound{0};
    UINT_PTR m_timer = 0;
    bool m_bRan = false;
};

// The visible dialog ("#32770") of this thread that takes input; none when there is none.
HWND InputDialogOfThisThread();

// Types text over the edit field's whole text, one character message at a time.
void TypeKeysOver(HWND edit, const std::string& text);
// A key pressed and released on the control that has the focus.
void PressKey(UINT virtualKey);
// Clicks the dialog's button with that id; fails the test when it has none.
void ClickButton(HWND dialog, int buttonId);

// The window's class name.
std::wstring ClassOf(HWND window);

}  // namespace kova::test
