// The Win32 main window as the agent and Windows meet it: its controls with their texts and
// kinds, the name a screen reader gives the device list, presses and combo-box choices coming
// back as commands after the control's message returns, Enter and Esc through the main loop's
// dialog navigation, where it shows itself, and the answer to the end of the session.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <oleacc.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "adapters/win32/win32_main_loop.h"
#include "adapters/win32/win32_main_window.h"
#include "platform/win32/wide_text.h"
#include "ports/commands.h"
#include "support/win32_mouse.h"

namespace kova {
namespace {

using Command = std::pair<int, int>;  // id, notification

constexpr int kDeviceList = 1002;

// Appends each command in arrival order before it runs the hook, so a hook that looks at
// m_commands finds the command it was called for as the last entry. Tray double clicks and session
// ends are dropped, because no test here reads them from the target.
class CommandRecorder : public ICommandTarget {
  public:
    void OnCommand(int commandId, int notification) override {
        m_commands.emplace_back(commandId, notification);
        // Most tests set no hook, and calling an empty std::function would throw.
        if (m_onCommand) {
            m_onCommand();
        }
    }
    void OnTrayDoubleClick() override {}
    void OnSessionEnd() override {}

    std::vector<Command> m_commands;
    std::function<void()> m_onCommand;
};

// The zeroed buffer makes a failed call come back as an empty string, so a bad handle shows up as
// a wrong class name in the comparison. 64 includes the terminator; a longer name would be cut.
std::string ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return Narrow(name);
}

LONG_PTR StyleOf(HWND window) {
    return GetWindowLongPtrW(window, GWL_STYLE);
}

// Hands on what is queued, as the main loop would (the dialog's keys to its manager), until
// nothing is left: whatever the window posted to itself has been handled too.
void DispatchQueued(HWND dialog) {
    MSG message;
    // PeekMessageW returns at once when the queue is empty, where GetMessageW would block the
    // test. The null window filter takes the messages of every window on this thread, the dialog's
    // controls among them.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // IsDialogMessageW has already translated and dispatched what it accepts, so only the
        // messages it refuses go on to the two calls below; otherwise a key would be handled
        // twice.
        if (!IsDialogMessageW(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

class Win32MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { m_window.SetCommandTarget(&m_recorder); }
    HWND Dialog() const { return m_window.Window(); }
    HWND Item(int id) const { return GetDlgItem(Dialog(), id); }

    CWin32MainWindow m_window;
    CommandRecorder m_recorder;
};

TEST_F(Win32MainWindowTest, IsTheUnownedHiddenDialogWithEveryControlAndItsText) {
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(test::WindowTextOf(Dialog()), "Kova for Remedy");
    // #32770 is the window class Windows itself registers for dialogs.
    EXPECT_EQ(ClassOf(Dialog()), "#32770");
    EXPECT_EQ(GetWindow(Dialog(), GW_OWNER), nullptr);
    EXPECT_FALSE(IsWindowVisible(Dialog())) << "the program starts in the tray";

    struct Control {
        int m_nId;
        const char* m_szClass;
        const char* m_szText;
        LONG_PTR m_nKind;  // BS_* for buttons, CBS_* for combo boxes, else 0
    };
    // Each row is looked up by id alone, so the order of rows carries no meaning; a control
    // missing from this table is not noticed by the test.
    const Control controls[] = {
        {1002, "SysListView32", "Telephony Devices", 0},
        {1009, "Button", "&Top Left", BS_AUTORADIOBUTTON},
        {1010, "Button", "Top &Right", BS_AUTORADIOBUTTON},
        {1011, "Button", "&Middle", BS_AUTORADIOBUTTON},
        {1012, "Button", "&Bottom Left", BS_AUTORADIOBUTTON},
        {1013, "Button", "B&ottom Right", BS_AUTORADIOBUTTON},
        {1040, "Edit", "", 0},
        {1003, "Edit", "", 0},
        {CmdConnect, "Button", "&Connect", BS_PUSHBUTTON},
        {CmdOutputLogLevel, "ComboBox", "", CBS_DROPDOWNLIST},
        {CmdDeleteLog, "Button", "Delete Log", BS_PUSHBUTTON},
        {CmdClientType, "ComboBox", "", CBS_DROPDOWNLIST},
        {CmdSettings, "Button", "&Settings", BS_PUSHBUTTON},
        {CmdClose, "Button", "&Close", BS_PUSHBUTTON},
        {CmdCancel, "Button", "Cancel", BS_PUSHBUTTON},
        {CmdApply, "Button", "&Apply", BS_DEFPUSHBUTTON},
    };
    for (const Control& control : controls) {
        HWND item = Item(control.m_nId);
        // Ends the test at the first missing control, since the checks below would only query a
        // null handle.
        ASSERT_NE(item, nullptr) << control.m_nId;
        EXPECT_EQ(ClassOf(item), control.m_szClass) << control.m_nId;
        EXPECT_EQ(test::WindowTextOf(item), control.m_szText) << control.m_nId;
        const std::string kind = control.m_szClass;
        // The low style bits mean something different for each window class, so the mask is chosen
        // by class. For a combo box the mask 3 covers CBS_SIMPLE (1), CBS_DROPDOWN (2) and
        // CBS_DROPDOWNLIST (3). For the list and the edits the mask is 0, which makes the check 0
        // == 0.
        const LONG_PTR kindMask = kind == "Button" ? BS_TYPEMASK : kind == "ComboBox" ? 3 : 0;
        EXPECT_EQ(StyleOf(item) & kindMask, control.m_nKind) << control.m_nId;
    }
    // DM_GETDEFID returns the id in the low word and the flag DC_HASDEFID in the high word, so the
    // whole result would not equal the id.
    EXPECT_EQ(LOWORD(SendMessageW(Dialog(), DM_GETDEFID, 0, 0)), CmdApply);
    // One group of placement buttons: the first starts it, the control after the last ends it.
    EXPECT_TRUE(StyleOf(Item(1009)) & WS_GROUP);
    for (int id = 1010; id <= 1013; ++id) {
        EXPECT_FALSE(StyleOf(Item(id)) & WS_GROUP) << id;
    }
    // WS_GROUP on the next sibling keeps the arrow keys from wandering out of the radio buttons,
    // and limits which buttons an automatic radio button clears when it is chosen.
    EXPECT_TRUE(StyleOf(GetWindow(Item(1013), GW_HWNDNEXT)) & WS_GROUP);
}

TEST_F(Win32MainWindowTest, CombosOfferTheirChoicesAndTheListItsColumns) {
    struct Combo {
        int m_nId;
        std::vector<std::string> m_items;
    };
    for (const Combo& combo :
         {Combo{CmdOutputLogLevel, {"Minimal", "Full"}}, Combo{CmdClientType, {"Thick", "Thin"}}}) {
        std::vector<std::string> items;
        // A missing combo box gives 0 and a failure gives CB_ERR (-1); both skip the loop and
        // leave items empty, which then differs from the expected texts.
        const auto count = SendMessageW(Item(combo.m_nId), CB_GETCOUNT, 0, 0);
        for (int index = 0; index < count; ++index) {
            wchar_t text[32] = {};
            // CB_GETLBTEXT takes no buffer size, so text must be large enough for the longest
            // choice and its terminator: "Minimal" needs 8 of the 32.
            SendMessageW(Item(combo.m_nId), CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
            items.push_back(Narrow(text));
        }
        EXPECT_EQ(items, combo.m_items) << combo.m_nId;
    }

    HWND list = Item(kDeviceList);
    // The list view keeps these styles itself, apart from the window's GWL_EXSTYLE bits, so they
    // have to be asked for by message.
    const auto extended = SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
    EXPECT_TRUE(extended & LVS_EX_CHECKBOXES);
    EXPECT_TRUE(extended & LVS_EX_FULLROWSELECT);
    EXPECT_EQ(StyleOf(list) & LVS_TYPEMASK, LVS_REPORT);
    // Measured by the list in its own font, so the expected width follows the machine's font and
    // scaling. If "Status" measures 33 pixels, the second column must be 48 wide.
    const auto statusWidth =
        SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(L"Status"));
    struct Column {
        const char* m_szTitle;
        LRESULT m_nWidth;
    };
    const Column columns[] = {{"Telephony Device", 300}, {"Status", statusWidth + 15}};
    for (int index = 0; index < 2; ++index) {
        wchar_t title[32] = {};
        LVCOLUMNW column = {};
        // The mask tells the list which members to fill in; without LVCF_WIDTH, cx would not be
        // filled.
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = title;
        column.cchTextMax = 32;
        // Fails for an index without a column, so this also proves that both columns exist.
        ASSERT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, index, reinterpret_cast<LPARAM>(&column)));
        EXPECT_EQ(Narrow(title), columns[index].m_szTitle);
        EXPECT_EQ(column.cx, columns[index].m_nWidth) << columns[index].m_szTitle;
    }
}

// Windows' accessibility layer names a control without text of its own by the label before it
// in the tab order; the list's own text says the same where the layer reads that.
TEST_F(Win32MainWindowTest, ScreenReadersNameTheDeviceListTelephonyDevices) {
    HWND list = Item(kDeviceList);
    // The order of sibling windows is the tab order in a dialog, so the previous sibling is the
    // control the name is taken from.
    HWND label = GetWindow(list, GW_HWNDPREV);
    EXPECT_EQ(ClassOf(label), "Static");
    EXPECT_EQ(test::WindowTextOf(label), "Telephony Devices");

    // Also accepts S_FALSE, which means COM was already initialised on this thread; that result
    // needs its matching CoUninitialize too.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    IAccessible* accessible = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(list, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                         reinterpret_cast<void**>(&accessible)),
              S_OK);
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    // Asks for the name of the list itself; a positive child id would ask for one of its rows.
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    EXPECT_EQ(accessible->get_accName(self, &name), S_OK);
    // The name may come back null when there is none; the empty string then fails the comparison
    // instead of crashing it. SysFreeString accepts null as well.
    EXPECT_EQ(Narrow(name != nullptr ? name : L""), "Telephony Devices");
    SysFreeString(name);
    // The interface has to be released while COM is still initialised on this thread.
    accessible->Release();
    CoUninitialize();
}

TEST_F(Win32MainWindowTest, PressesComeBackAfterTheButtonsMessageReturns) {
    for (int id : {CmdConnect, CmdDeleteLog, CmdSettings, CmdClose, CmdCancel, CmdApply}) {
        m_recorder.m_commands.clear();
        // SendMessageW returns only when the button has handled the click, including its
        // notification to the dialog. An empty recorder right after it therefore shows that the
        // command was put off, and the dispatching below is what delivers it.
        SendMessageW(Item(id), BM_CLICK, 0, 0);
        EXPECT_TRUE(m_recorder.m_commands.empty()) << id << " came from inside the click";
        DispatchQueued(Dialog());
        EXPECT_EQ(m_recorder.m_commands, (std::vector<Command>{{id, NotifyNone}})) << id;
    }
}

TEST_F(Win32MainWindowTest, OnlyTheAgentsComboChoicesAreCommands) {
    m_window.EnableClientType(true);
    struct Case {
        const char* m_szWhat;
        std::function<void()> m_act;
        std::vector<Command> m_expected;
    };
    // Returns the action rather than doing it, so it runs inside the loop over the cases. comboId
    // is captured by value because the action outlives this call.
    const auto choose = [this](int comboId) {
        return [this, comboId] {
            // A key press changes the selection the way an agent does, and the combo box notifies
            // its parent. Setting the selection by CB_SETCURSEL sends no such notification.
            SendMessageW(Item(comboId), WM_KEYDOWN, VK_DOWN, 0);
            SendMessageW(Item(comboId), WM_KEYUP, VK_DOWN, 0);
        };
    };
    // Opens and closes the list without choosing. Only the client type reports this, as
    // NotifyListClosed; for the log level the same action must leave no command.
    const auto openAndClose = [this](int comboId) {
        return [this, comboId] {
            SendMessageW(Item(comboId), CB_SHOWDROPDOWN, TRUE, 0);
            SendMessageW(Item(comboId), CB_SHOWDROPDOWN, FALSE, 0);
        };
    };
    const Case cases[] = {
        {"level chosen", choose(CmdOutputLogLevel), {{CmdOutputLogLevel, NotifySelectionChanged}}},
        {"level list opened and closed", openAndClose(CmdOutputLogLevel), {}},
        {"client type chosen", choose(CmdClientType), {{CmdClientType, NotifySelectionChanged}}},
        {"client type list opened and closed",
         openAndClose(CmdClientType),
         {{CmdClientType, NotifyListClosed}}},
        {"selected by the core",
         [this] {
             m_window.SelectLoggingLevel(1);
             m_window.SelectClientType(1);
             m_window.SelectPlacement(2);
         },
         {}},
        {"placement clicked", [this] { SendMessageW(Item(1012), BM_CLICK, 0, 0); }, {}},
    };
    for (const Case& c : cases) {
        // Back to the first entry before each case: with the last entry already selected, the Down
        // key would change nothing and no notification would come. What the reset itself may have
        // queued is dispatched and cleared before the action runs.
        m_window.SelectLoggingLevel(0);
        m_window.SelectClientType(0);
        DispatchQueued(Dialog());
        m_recorder.m_commands.clear();
        c.m_act();
        DispatchQueued(Dialog());
        EXPECT_EQ(m_recorder.m_commands, c.m_expected) << c.m_szWhat;
    }
}

TEST_F(Win32MainWindowTest, EnterPressesApplyAndEscIsCancelThroughTheMainLoop) {
    CWin32MainLoop loop;
    // The expected command ends Run with 0, while the timer below ends it with 1, so the exit code
    // tells which came first.
    m_recorder.m_onCommand = [&loop] { loop.Quit(0); };
    // SendInput delivers to whichever window has the keyboard focus, so the dialog must be shown
    // and in front.
    m_window.ShowWindow();
    struct Case {
        WORD m_nKey;
        int m_nFocusId;
        int m_nCommand;
    };
    for (const Case& c : {Case{VK_RETURN, 1040, CmdApply}, Case{VK_ESCAPE, 1003, CmdCancel},
                          Case{VK_RETURN, kDeviceList, CmdApply}}) {
        m_recorder.m_commands.clear();
        // Posted, so that the focus change and the keys happen once Run is under way. Capturing c
        // by reference is fine because Run ends before the loop moves to the next case.
        loop.Post([&] {
            SetFocus(Item(c.m_nFocusId));
            INPUT keys[2] = {};
            keys[0].type = keys[1].type = INPUT_KEYBOARD;
            keys[0].ki.wVk = keys[1].ki.wVk = c.m_nKey;
            keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
            EXPECT_EQ(SendInput(2, keys, sizeof(INPUT)), 2u);
        });
        // A generous bound should the key never arrive.
        loop.StartTimer(this, 1, 10000, [&loop] { loop.Quit(1); });
        EXPECT_EQ(loop.Run(), 0) << "no command for key " << c.m_nKey;
        // Stops this round's timer so that it cannot end the next round early.
        loop.KillTimer(this, 1);
        EXPECT_EQ(m_recorder.m_commands, (std::vector<Command>{{c.m_nCommand, NotifyNone}}))
            << c.m_nKey;
    }
}

// A message-only window that notes when a message posted to it has been dispatched, and wakes
// the loop's wait for it.
class PostedMarker {
  public:
    explicit PostedMarker(IMainLoop& loop) : m_loop(loop) {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &PostedMarker::WindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"KovaTestPostedMarker";
        RegisterClassExW(&windowClass);
        m_window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                   nullptr, windowClass.hInstance, nullptr);
        // Set only after creation, so the messages sent during CreateWindowExW find a null
        // pointer; WindowProc passes those to the default handling.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~PostedMarker() { DestroyWindow(m_window); }
    void Post() { PostMessageW(m_window, WM_APP, 0, 0); }
    bool m_bSeen = false;

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<PostedMarker*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_APP && self != nullptr) {
            self->m_bSeen = true;
            self->m_loop.WakeWait();
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    // Held by reference, so the loop must outlive the marker; the test declares the loop first.
    IMainLoop& m_loop;
    HWND m_window = nullptr;
};

// A presenter that waits responsively (a request to the server) is not entered again from inside
// the wait by a press queued before it: that press comes after the wait, in its turn.
TEST_F(Win32MainWindowTest, APressQueuedBeforeAWaitComesAfterIt) {
    CWin32MainLoop loop;
    PostedMarker marker(loop);
    bool waiting = false;
    std::vector<Command> duringWait;
    // Runs for every command. The first one, Connect, starts the wait; the second, Apply, quits
    // the loop. A call made while waiting is set would be the re-entry this test rules out, and it
    // keeps a copy of the commands as evidence.
    m_recorder.m_onCommand = [&] {
        if (waiting) {
            duringWait = m_recorder.m_commands;
            return;
        }
        // The recorder appends before it calls the hook, so the size is already 1 for the first
        // command.
        if (m_recorder.m_commands.size() == 1) {
            // Posted behind the second press: seen once everything queued before it was handled.
            marker.Post();
            waiting = true;
            EXPECT_TRUE(loop.WaitResponsive([&marker] { return marker.m_bSeen; }, 10000));
            waiting = false;
        } else {
            loop.Quit(0);
        }
    };
    // Both presses are made before the loop runs. Connect is handled first, and its hook posts the
    // marker behind what Apply left in the queue.
    SendMessageW(Item(CmdConnect), BM_CLICK, 0, 0);
    SendMessageW(Item(CmdApply), BM_CLICK, 0, 0);
    loop.StartTimer(this, 1, 10000, [&loop] { loop.Quit(1); });
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_TRUE(duringWait.empty()) << duringWait.size() << " commands came inside the wait";
    EXPECT_EQ(m_recorder.m_commands,
              (std::vector<Command>{{CmdConnect, NotifyNone}, {CmdApply, NotifyNone}}));
}

TEST_F(Win32MainWindowTest, TheCloseBoxIsCancelAndWithoutATargetCancelHides) {
    m_window.ShowWindow();
    // SC_CLOSE is what the close box and Alt+F4 send.
    SendMessageW(Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
    DispatchQueued(Dialog());
    EXPECT_EQ(m_recorder.m_commands, (std::vector<Command>{{CmdCancel, NotifyNone}}));
    EXPECT_TRUE(IsWindowVisible(Dialog())) << "the target decides to hide";

    // With no target to decide, the window has to hide itself on Cancel.
    m_window.SetCommandTarget(nullptr);
    SendMessageW(Item(CmdCancel), BM_CLICK, 0, 0);
    DispatchQueued(Dialog());
    EXPECT_FALSE(IsWindowVisible(Dialog()));
}

TEST_F(Win32MainWindowTest, ShowsCentredTheFirstTimeRestoredAndInFront) {
    m_window.ShowWindow();
    RECT area;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    RECT frame;
    ASSERT_TRUE(GetWindowRect(Dialog(), &frame));
    // The tolerance of 1 allows for whole-number halves: in an area from 0 to 1920 the centre is
    // 960, while a frame 501 wide from 709 to 1210 gives 1919 / 2 = 959.
    EXPECT_NEAR((frame.left + frame.right) / 2, (area.left + area.right) / 2, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, (area.top + area.bottom) / 2, 1);
    EXPECT_EQ(GetForegroundWindow(), Dialog());

    // Where the agent moved it, it stays; minimised, it comes back.
    SetWindowPos(Dialog(), nullptr, area.left + 10, area.top + 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_window.HideWindow();
    m_window.ShowWindow();
    ASSERT_TRUE(GetWindowRect(Dialog(), &frame));
    EXPECT_EQ(frame.left, area.left + 10);
    EXPECT_EQ(frame.top, area.top + 20);

    // The Windows function, called directly to minimise. A minimised window still counts as
    // visible, so IsIconic is needed to tell the two states apart.
    ShowWindow(Dialog(), SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(Dialog()));
    m_window.ShowWindow();
    EXPECT_FALSE(IsIconic(Dialog()));
    EXPECT_TRUE(IsWindowVisible(Dialog()));
    EXPECT_EQ(GetForegroundWindow(), Dialog());
}

TEST_F(Win32MainWindowTest, TheEndOfTheSessionCallsTheListenerAndIsAllowed) {
    int calls = 0;
    // TRUE lets the session end; FALSE would ask Windows to hold it up. The answer must be TRUE
    // even with nobody listening.
    EXPECT_EQ(SendMessageW(Dialog(), WM_QUERYENDSESSION, 0, 0), TRUE) << "without a listener";
    m_window.SetSessionEndListener([&calls] { ++calls; });
    EXPECT_EQ(SendMessageW(Dialog(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace kova
