// The Win32 softphone as the agent meets it: each control under its id with its text and kind,
// the keys the main loop's dialog handling gives it, where it opens, the owner it holds while
// open, and the boxes and notices over it while it is top-most.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapters/win32/win32_main_loop.h"
#include "adapters/win32/win32_message_boxes.h"
#include "adapters/win32/win32_notice_window.h"
#include "adapters/win32/win32_softphone.h"
#include "contract/button_recorder.h"
#include "support/wait_for.h"
#include "support/win32_mouse.h"

namespace kova {
namespace {

using contract::ButtonRecorder;
using test::WindowTextOf;

// Empties the thread's message queue without blocking, including what a handler posts while it
// runs. It gives no dialog key handling, so the test of Enter and Esc runs the real main loop
// instead.
void DispatchAll() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The zeroed buffer makes a failed lookup return an empty string. The limit of 32 counts the
// terminator, so a longer class name would come back cut to 31 characters.
std::wstring ClassOf(HWND window) {
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    return name;
}

LONG_PTR StyleOf(HWND window) {
    return GetWindowLongPtrW(window, GWL_STYLE);
}

// A plain top-level window standing in for the main window.
class OwnerWindow {
  public:
    // The frame is in screen coordinates, right and bottom being edges rather than sizes: the
    // default {100, 100, 600, 500} makes a window 500 wide and 400 high. WS_OVERLAPPEDWINDOW
    // leaves out WS_VISIBLE, so the window stays hidden until a test shows it.
    explicit OwnerWindow(RECT frame = {100, 100, 600, 500}) {
        m_window =
            CreateWindowExW(0, L"Static", L"Kova for Remedy", WS_OVERLAPPEDWINDOW, frame.left,
                            frame.top, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    // Destroying an owner also destroys the windows it owns. Tests therefore declare the owner
    // before the softphone, so that the softphone goes first.
    ~OwnerWindow() { DestroyWindow(m_window); }
    // A copy would destroy the same window handle a second time.
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;
    HWND Window() const { return m_window; }

  private:
    HWND m_window = nullptr;
};

// The class name is wide to compare with ClassOf, the text narrow to compare with WindowTextOf.
struct ControlCase {
    int id;
    const wchar_t* className;
    const char* text;
};

TEST(Win32SoftphoneTest, EveryIdFindsItsControlWithItsText) {
    ButtonRecorder buttons;
    CWin32Softphone view;
    view.OpenWindow(buttons);
    HWND window = view.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowTextOf(window), "Softphone");
    EXPECT_EQ(GetFocus(), GetDlgItem(window, 1004)) << "the agent types the number at once";
    const std::vector<ControlCase> controls = {
        {1004, L"Edit", ""},
        {SoftphoneDial, L"Button", "&Dial"},
        {SoftphoneAnswer, L"Button", "&Answer"},
        {1023, L"Edit", ""},
        {SoftphoneInitiateTransfer, L"Button", "Initiate XFer"},
        {SoftphoneCompleteTransfer, L"Button", "Complete XFer"},
        {SoftphoneInitiateConference, L"Button", "Initiate Conf"},
        {SoftphoneCompleteConference, L"Button", "Complete Conf"},
        {SoftphoneForward, L"Button", "Forward"},
        {SoftphoneCancelForward, L"Button", "Cancel Fwd"},
        {1029, L"ListBox", ""},
        {1007, L"Edit", ""},
        {1031, L"Static", ""},
        {SoftphoneClose, L"Button", "&Close"},
    };
    for (const ControlCase& control : controls) {
        HWND found = GetDlgItem(window, control.id);
        // Stops the test here, since the checks below would otherwise query a null window and
        // report misleading mismatches.
        ASSERT_NE(found, nullptr) << control.id;
        EXPECT_EQ(ClassOf(found), control.className) << control.id;
        EXPECT_EQ(WindowTextOf(found), control.text) << control.id;
    }
    // The reply packs the default button's id in the low word and DC_HASDEFID in the high word, so
    // one comparison proves both that there is a default button and that it is Dial, the one Enter
    // presses.
    EXPECT_EQ(SendMessageW(window, DM_GETDEFID, 0, 0), MAKELRESULT(SoftphoneDial, DC_HASDEFID));
    EXPECT_EQ(StyleOf(GetDlgItem(window, 1029)) & LBS_SORT, 0) << "rows stay in their order";
    HWND status = GetDlgItem(window, 1007);
    // Masking both bits and expecting just one checks two things at once: ES_READONLY is set and
    // WS_BORDER is clear.
    EXPECT_EQ(StyleOf(status) & (ES_READONLY | WS_BORDER), ES_READONLY) << "read-only";
    // A dialog draws a field's border as a sunken client edge.
    EXPECT_EQ(GetWindowLongPtrW(status, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0) << "borderless";
    EXPECT_NE(StyleOf(GetDlgItem(window, 1031)) & SS_NOPREFIX, 0) << "an & of the caller's shows";
}

// Win32 controls without text of their own are named by the label just before them in the tab
// order, which is what a screen reader reads for them.
TEST(Win32SoftphoneTest, FieldsAndTheCallListAreNamedByTheLabelBeforeThem) {
    ButtonRecorder buttons;
    CWin32Softphone view;
    view.OpenWindow(buttons);
    struct Named {
        int id;
        const char* label;
    };
    for (const Named& named :
         {Named{1004, "Destination number"}, Named{1023, "Optional user data to attach to call"},
          Named{1029, "Calls"}}) {
        // GW_HWNDPREV steps to the sibling just above in the z-order, which for a dialog's
        // controls is the one before it in the tab order.
        HWND label = GetWindow(GetDlgItem(view.Window(), named.id), GW_HWNDPREV);
        ASSERT_NE(label, nullptr) << named.id;
        EXPECT_EQ(ClassOf(label), L"Static") << named.id;
        EXPECT_EQ(WindowTextOf(label), named.label) << named.id;
    }
}

// A presenter that closes the window from the press, as the softphone's "&Close" does, and
// notes whether the press came inside the click's own message.
class ClosingButtons : public ISoftphoneButtons {
  public:
    explicit ClosingButtons(CWin32Softphone& view) : m_view(view) {}
    void OnSoftphoneButton(int buttonId) override {
        m_pressed.push_back(buttonId);
        // Sticky: once a press has come during a click, later presses outside it cannot clear the
        // flag.
        m_bInsideClick = m_bInsideClick || m_bClicking;
        // Destroys the window whose button was pressed, which is what makes a press delivered
        // inside the click dangerous: the button would still be handling its own message.
        m_view.CloseWindow();
    }
    CWin32Softphone& m_view;
    std::vector<int> m_pressed;
    bool m_bClicking = false;
    bool m_bInsideClick = false;
};

TEST(Win32SoftphoneTest, APressArrivesAfterItsClickSoThePresenterMayCloseTheWindow) {
    CWin32Softphone view;
    ClosingButtons buttons(view);
    view.OpenWindow(buttons);
    buttons.m_bClicking = true;
    // SendMessageW returns after the button has handled the click, so m_bClicking is true for
    // exactly that span. The press has to be still queued at this point, and DispatchAll then
    // delivers it.
    SendMessageW(GetDlgItem(view.Window(), SoftphoneAnswer), BM_CLICK, 0, 0);
    buttons.m_bClicking = false;
    DispatchAll();
    EXPECT_EQ(buttons.m_pressed, std::vector<int>{SoftphoneAnswer});
    EXPECT_FALSE(buttons.m_bInsideClick);
    EXPECT_EQ(view.Window(), nullptr);
}

TEST(Win32SoftphoneTest, TheOwnersControlsWaitWhileItIsOpen) {
    struct Case {
        const char* name;
        bool disabledBefore;  // another dialog of the owner's holds it
        bool ownerChangesWhileOpen;
    };
    // The last case swaps the owner while the softphone is open: closing must release the window
    // that was disabled at opening, and the new owner must not end up disabled.
    for (const Case& c : {Case{"enabled", false, false}, Case{"already disabled", true, false},
                          Case{"owner changed while open", false, true}}) {
        OwnerWindow owner;
        OwnerWindow next({200, 200, 400, 400});
        ShowWindow(owner.Window(), SW_SHOW);
        EnableWindow(owner.Window(), c.disabledBefore ? FALSE : TRUE);
        ButtonRecorder buttons;
        CWin32Softphone view(owner.Window());
        view.OpenWindow(buttons);
        EXPECT_EQ(GetWindow(view.Window(), GW_OWNER), owner.Window()) << c.name;
        EXPECT_FALSE(IsWindowEnabled(owner.Window())) << c.name;
        if (c.ownerChangesWhileOpen) {
            view.SetOwner(next.Window());
        }
        view.CloseWindow();
        // Closing restores the earlier state instead of simply enabling. With disabledBefore true
        // the owner must still be disabled, so that the other dialog holding it keeps its hold.
        EXPECT_EQ(IsWindowEnabled(owner.Window()) != FALSE, !c.disabledBefore) << c.name;
        EXPECT_TRUE(IsWindowEnabled(next.Window())) << c.name;
    }
}

RECT WorkAreaOf(HWND window) {
    MONITORINFO monitor = {};
    // GetMonitorInfoW fails unless cbSize is filled in first.
    monitor.cbSize = sizeof monitor;
    // A null window lies on no monitor, so the flag makes the call fall back to the primary one.
    // The test uses this to get the work area before it has any window.
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor.rcWork;
}

// Integer division may drop half a pixel, hence the tolerance of 1 where centres are compared. The
// frame {100, 120, 700, 620} gives (400, 370).
POINT CentreOf(const RECT& rect) {
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

TEST(Win32SoftphoneTest, OpensOverItsOwnerOrTheWorkAreaAndInsideIt) {
    const RECT work = WorkAreaOf(nullptr);
    enum class Owner { Shown, Hidden, Minimised };
    // Anywhere skips the centre check and leaves just the check that the window is inside the work
    // area.
    enum class Centre { OnOwner, OnWorkArea, Anywhere };
    struct Case {
        const char* name;
        RECT ownerFrame;
        Owner state;
        Centre centre;
    };
    // The last frame is 200 by 100 and its centre lies 40 right of and 10 below the work area's
    // corner. A softphone centred there would stick out, so it has to be moved back inside.
    const std::vector<Case> cases = {
        {"shown", {100, 120, 700, 620}, Owner::Shown, Centre::OnOwner},
        {"hidden", {100, 120, 700, 620}, Owner::Hidden, Centre::OnWorkArea},
        {"minimised", {100, 120, 700, 620}, Owner::Minimised, Centre::OnWorkArea},
        {"past the bottom-right corner",
         {work.right - 60, work.bottom - 40, work.right + 140, work.bottom + 60},
         Owner::Shown,
         Centre::Anywhere},
    };
    for (const Case& c : cases) {
        OwnerWindow owner(c.ownerFrame);
        // Hidden needs no branch, because OwnerWindow is created hidden.
        if (c.state == Owner::Shown) {
            ShowWindow(owner.Window(), SW_SHOWNOACTIVATE);
        } else if (c.state == Owner::Minimised) {
            ShowWindow(owner.Window(), SW_SHOWMINNOACTIVE);
        }
        DispatchAll();
        ButtonRecorder buttons;
        CWin32Softphone view(owner.Window());
        view.OpenWindow(buttons);
        RECT frame = {};
        ASSERT_TRUE(GetWindowRect(view.Window(), &frame)) << c.name;
        RECT ownerNow = {};
        // Read back from the window rather than taken from the case, since the system may adjust
        // the frame that was asked for.
        GetWindowRect(owner.Window(), &ownerNow);
        if (c.centre != Centre::Anywhere) {
            const POINT centre = CentreOf(frame);
            const POINT expected = CentreOf(c.centre == Centre::OnOwner ? ownerNow : work);
            EXPECT_NEAR(centre.x, expected.x, 1) << c.name;
            EXPECT_NEAR(centre.y, expected.y, 1) << c.name;
        }
        EXPECT_GE(frame.left, work.left) << c.name;
        EXPECT_GE(frame.top, work.top) << c.name;
        EXPECT_LE(frame.right, work.right) << c.name;
        EXPECT_LE(frame.bottom, work.bottom) << c.name;
    }
}

TEST(Win32SoftphoneTest, TopmostAndFocusedOnAsking) {
    OwnerWindow owner;
    ShowWindow(owner.Window(), SW_SHOW);
    ButtonRecorder buttons;
    CWin32Softphone view(owner.Window());
    view.OpenWindow(buttons);
    view.SetTopmost();
    EXPECT_NE(GetWindowLongPtrW(view.Window(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    // Another window of ours takes the activation; asking brings the softphone back with it.
    OwnerWindow other({300, 300, 500, 400});
    ShowWindow(other.Window(), SW_SHOW);
    SetForegroundWindow(other.Window());
    DispatchAll();
    // Proves the activation really left the softphone; without this the checks after FocusWindow
    // could pass although it did nothing.
    ASSERT_EQ(GetActiveWindow(), other.Window());
    view.FocusWindow();
    DispatchAll();
    EXPECT_EQ(GetActiveWindow(), view.Window());
    EXPECT_EQ(GetForegroundWindow(), view.Window());
    // The focus has to be in one of the softphone's controls; IsChild is false for the softphone
    // window itself.
    EXPECT_TRUE(IsChild(view.Window(), GetFocus()));
}

// Keys pressed as the agent would, each press and release through SendInput.
bool PressKey(WORD key) {
    // The events go in array order, press then release, to whichever window has the keyboard
    // focus, so the caller must bring its window to the foreground first. SendInput returns how
    // many events it inserted; less than 2 means input was blocked.
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = inputs[1].ki.wVk = key;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    return SendInput(2, inputs, sizeof(INPUT)) == 2;
}

// Stops the loop at the first press.
class QuittingButtons : public ISoftphoneButtons {
  public:
    explicit QuittingButtons(IMainLoop& loop) : m_loop(loop) {}
    void OnSoftphoneButton(int buttonId) override {
        m_pressed.push_back(buttonId);
        // Exit code 0 tells a press apart from the guard timer, which quits with 1.
        m_loop.Quit(0);
    }
    IMainLoop& m_loop;
    std::vector<int> m_pressed;
};

TEST(Win32SoftphoneTest, EnterDialsAndEscCloses) {
    struct Case {
        WORD key;
        int pressed;
    };
    for (const Case& c : {Case{VK_RETURN, SoftphoneDial}, Case{VK_ESCAPE, SoftphoneClose}}) {
        CWin32MainLoop loop;
        QuittingButtons buttons(loop);
        CWin32Softphone view;
        view.OpenWindow(buttons);
        // SendInput types into the foreground window, so the softphone must be in front and
        // focused before the key is sent.
        view.SetTopmost();
        view.FocusWindow();
        view.SetDestinationText("201");
        view.SelectDestination();
        ASSERT_EQ(GetFocus(), GetDlgItem(view.Window(), 1004));
        // Both start at values the test does not expect, so a message left unanswered fails the
        // checks. The end of a selection is the position after its last character: "201" fully
        // selected gives 0 and 3.
        DWORD from = 1;
        DWORD to = 0;
        SendMessageW(GetFocus(), EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                     reinterpret_cast<LPARAM>(&to));
        EXPECT_EQ(from, 0u);
        EXPECT_EQ(to, 3u) << "the whole number selected";
        // Posted so that the key is sent once the loop is running, as the loop's dialog handling
        // is what turns Enter and Esc into button presses.
        loop.Post([&] { EXPECT_TRUE(PressKey(c.key)); });
        const int guard = 0;
        // Ends the run with 1 if no press arrives, so a failure does not hang the test. The
        // address of guard, not its value, identifies the timer's owner.
        loop.StartTimer(&guard, 1, 10000, [&] { loop.Quit(1); });
        EXPECT_EQ(loop.Run(), 0) << c.key << ": no press came";
        loop.KillTimer(&guard, 1);
        EXPECT_EQ(buttons.m_pressed, std::vector<int>{c.pressed}) << c.key;
    }
}

// Looks, from the box's own loop, at the box that came up: its owner, whether it is top-most
// and whether it lies above the softphone; then presses its OK.
class BoxWatcher {
  public:
    // A timer without a window is dispatched by whatever message loop runs on this thread,
    // including the modal loop of a box, which is how Look gets to run while the test is blocked
    // in the call. The timer callback has no parameter for an object, so the watcher is reached
    // through s_pWatching, which allows one watcher at a time.
    explicit BoxWatcher(HWND softphone) : m_softphone(softphone) {
        s_pWatching = this;
        m_timer = SetTimer(nullptr, 0, 10, &BoxWatcher::Look);
    }
    ~BoxWatcher() {
        KillTimer(nullptr, m_timer);
        s_pWatching = nullptr;
    }
    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;

    bool m_bSeen = false;
    HWND m_owner = nullptr;
    bool m_bTopmost = false;
    bool m_bAboveSoftphone = false;

  private:
    static BOOL CALLBACK FindBox(HWND window, LPARAM self) {
        auto* watcher = reinterpret_cast<BoxWatcher*>(self);
        // Takes the first visible window of the system dialog class #32770 and ends the
        // enumeration there. The softphone is passed over so that it cannot be mistaken for the
        // box.
        if (window != watcher->m_softphone && ClassOf(window) == L"#32770" &&
            IsWindowVisible(window)) {
            watcher->m_box = window;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK Look(HWND, UINT, UINT_PTR, DWORD) {
        BoxWatcher* self = s_pWatching;
        // Ticks that come after the box was found do nothing, so the findings are recorded once
        // and OK is pressed once.
        if (self == nullptr || self->m_bSeen) {
            return;
        }
        // Limited to this thread's windows, so a dialog of another program is not picked up.
        EnumThreadWindows(GetCurrentThreadId(), &BoxWatcher::FindBox,
                          reinterpret_cast<LPARAM>(self));
        // The box is not up yet; the next tick looks again.
        if (self->m_box == nullptr) {
            return;
        }
        // Set before the press below, so a tick handled while the box closes cannot start a second
        // look.
        self->m_bSeen = true;
        self->m_owner = GetWindow(self->m_box, GW_OWNER);
        self->m_bTopmost = (GetWindowLongPtrW(self->m_box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        // The windows below the box, from the top down.
        for (HWND below = GetWindow(self->m_box, GW_HWNDNEXT); below != nullptr;
             below = GetWindow(below, GW_HWNDNEXT)) {
            // Meeting the softphone on the way down proves that the box lies above it.
            self->m_bAboveSoftphone = self->m_bAboveSoftphone || below == self->m_softphone;
        }
        // Comes last because it closes the box, after which its handle could no longer be queried.
        // It also ends the blocked call in the test, which then returns AnswerOk.
        SendMessageW(GetDlgItem(self->m_box, IDOK), BM_CLICK, 0, 0);
    }

    static BoxWatcher* s_pWatching;
    HWND m_softphone;
    HWND m_box = nullptr;
    UINT_PTR m_timer = 0;
};

BoxWatcher* BoxWatcher::s_pWatching = nullptr;

// Over the active softphone, a box or notice is its own; over another window of ours it is
// that window's, and still above the softphone, which would otherwise hide it and its
// modality would block the agent unseen.
TEST(Win32SoftphoneTest, BoxesAndNoticesSitAboveTheTopmostSoftphoneWhicheverOfOursIsActive) {
    // Runs four combinations: box or notice, with the softphone or another window active.
    for (const bool notice : {false, true}) {
        for (const bool softphoneActive : {true, false}) {
            const std::string name = std::string(notice ? "notice" : "box") +
                                     (softphoneActive ? " over the softphone" : " over another");
            OwnerWindow mainWindow;  // hidden, as in the tray
            ButtonRecorder buttons;
            CWin32Softphone view(mainWindow.Window());
            view.OpenWindow(buttons);
            view.SetTopmost();
            view.FocusWindow();
            OwnerWindow other({300, 300, 500, 400});
            if (!softphoneActive) {
                ShowWindow(other.Window(), SW_SHOW);
                SetForegroundWindow(other.Window());
            }
            DispatchAll();
            HWND active = softphoneActive ? view.Window() : other.Window();
            ASSERT_EQ(GetActiveWindow(), active) << name;
            // Has to exist before the box is shown: that call blocks until someone presses OK, and
            // here the watcher is the one who does.
            BoxWatcher watcher(view.Window());
            const std::string text = "You must enter a transfer destination";
            if (notice) {
                // Built with the hidden main window, yet the owner expected below is the active
                // window, so the owner has to be chosen when the notice is shown.
                CWin32NoticeWindow notices(mainWindow.Window());
                EXPECT_EQ(notices.ShowNotice("Kova Client", "Kova Client", text, nullptr), AnswerOk)
                    << name;
            } else {
                CWin32MessageBoxes boxes(mainWindow.Window());
                EXPECT_EQ(boxes.ShowBox("Kova Client", text, BoxIcon::None, BoxButtons::Ok),
                          AnswerOk)
                    << name;
            }
            // Without a box seen, the watcher's other fields still hold their initial values and
            // would say nothing about the box.
            ASSERT_TRUE(watcher.m_bSeen) << name;
            EXPECT_EQ(watcher.m_owner, active) << name;
            EXPECT_TRUE(watcher.m_bTopmost) << name;
            EXPECT_TRUE(watcher.m_bAboveSoftphone) << name;
        }
    }
}

}  // namespace
}  // namespace kova
