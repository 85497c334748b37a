// The Win32 simulator, settings and About dialogs as the agent meets them: each control found by
// its id with its text, Enter and Esc as real keys through the main loop's dialog manager, the
// owner held disabled while a dialog is open, the About box over its owner, and the link's
// colour read from its pixels.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "adapters/win32/win32_about.h"
#include "adapters/win32/win32_main_loop.h"
#include "adapters/win32/win32_settings.h"
#include "adapters/win32/win32_simulator.h"
#include "contract/button_recorder.h"
#include "support/win32_dialog_input.h"
#include "support/win32_mouse.h"

namespace kova {
namespace {

using contract::ButtonRecorder;
using test::WindowTextOf;

// A plain top-level window to own the dialogs, shown where the test puts it.
class OwnerWindow {
  public:
    // The place is a rectangle in screen coordinates and is turned into a size: the default gives
    // a window 600 wide and 400 high at 100, 100. The system's STATIC class is used, so no window
    // class has to be registered. The messages that creation queued are dispatched here, so a test
    // starts with the window settled.
    explicit OwnerWindow(RECT place = {100, 100, 700, 500}) {
        m_window =
            CreateWindowExW(0, L"STATIC", L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, place.left,
                            place.top, place.right - place.left, place.bottom - place.top, nullptr,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
        test::DispatchAsTheMainLoop();
    }
    // Windows destroys owned windows along with their owner. A dialog still open on this owner
    // goes with it, unless its view was declared later in the test and so is torn down first.
    ~OwnerWindow() { DestroyWindow(m_window); }
    // Two copies would hold the same handle and destroy it twice.
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;
    HWND Window() const { return m_window; }

  private:
    HWND m_window = nullptr;
};

struct Texted {
    int id;
    const char* text;
};

// A field's name is the label right before it in the tab order, as a screen reader finds it.
void ExpectLabelled(HWND dialog, const std::vector<Texted>& fields) {
    for (const auto& [id, text] : fields) {
        HWND field = GetDlgItem(dialog, id);
        // An ASSERT in a helper returns from the helper only: the rest of the list is skipped, but
        // the calling test goes on with its next line.
        ASSERT_NE(field, nullptr) << id;
        // The tab order of a dialog is the sibling order of its controls, so GW_HWNDPREV gives the
        // control just before the field. Putting another control between a label and its field in
        // the template breaks this check.
        EXPECT_EQ(WindowTextOf(GetWindow(field, GW_HWNDPREV)), text) << id;
    }
}

void ExpectTexts(HWND dialog, const std::vector<Texted>& controls) {
    for (const auto& [id, text] : controls) {
        HWND control = GetDlgItem(dialog, id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_EQ(WindowTextOf(control), text) << id;
    }
}

// Reads the rows of a combo box; the messages are the CB_ ones, so a plain list box would not
// answer them.
std::vector<std::string> ListItems(HWND list) {
    std::vector<std::string> items;
    const auto count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // CB_GETLBTEXTLEN doesn't count the terminator that CB_GETLBTEXT writes. It lands on the
        // string's own terminating null, so the string keeps the exact length of the row.
        std::wstring item(static_cast<std::size_t>(SendMessageW(list, CB_GETLBTEXTLEN, i, 0)),
                          L'\0');
        SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
        // Each wide character is narrowed on its own, which is right for ASCII rows such as "0"
        // and "1".
        items.push_back(std::string(item.begin(), item.end()));
    }
    return items;
}

// The dialog answers with DC_HASDEFID in the high word and the button's id in the low word; 0
// stands for no default button.
int DefaultButton(HWND dialog) {
    const LRESULT found = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(found) == DC_HASDEFID ? LOWORD(found) : 0;
}

TEST(Win32DialogControlsTest, TheSimulatorsControlsCarryTheirTexts) {
    ButtonRecorder buttons;
    CWin32Simulator view;
    view.OpenWindow(buttons);
    HWND dialog = view.Window();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(WindowTextOf(dialog), "Kova Simulator");
    ExpectLabelled(dialog, {{SimulatorCallerId, "Caller ID:"},
                            {SimulatorCalledId, "Called ID:"},
                            {SimulatorCallId, "Call ID:"},
                            {SimulatorUserData, "User data:"},
                            {SimulatorAgentId, "Agent ID:"},
                            {SimulatorDigits, "Collected digits:"},
                            {1017, "Multi Caller Display"}});
    // The last entry labelled above is a combo box with the two rows 0 and 1, in that order.
    EXPECT_EQ(ListItems(GetDlgItem(dialog, 1017)), (std::vector<std::string>{"0", "1"}));
    ExpectTexts(dialog, {{SimulatorRing, "&Ring / Place Call"},
                         {SimulatorAnswer, "&Answer / Connect"},
                         {SimulatorHangup, "&Hangup / Disconnect"}});
    EXPECT_NE(GetWindowLongPtrW(dialog, GWL_STYLE) & WS_SYSMENU, 0) << "a close box";
}

TEST(Win32DialogControlsTest, TheSettingsControlsCarryTheirTextsAndTheFieldsAreReadOnly) {
    ButtonRecorder buttons;
    CWin32Settings view;
    view.OpenWindow(buttons);
    HWND dialog = view.Window();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(WindowTextOf(dialog), "Kova for Remedy Settings");
    // The list is kept in a variable because it serves twice: for the labels, and for the check
    // that each field is disabled. The pop type is labelled in a call of its own, since it isn't
    // expected to be disabled.
    const std::vector<Texted> fields = {{SettingsRemedyServer, "Remedy Server Name"},
                                        {SettingsFormName, "Remedy Form Name"},
                                        {SettingsCallerId, "Caller ID"},
                                        {SettingsCalledId, "Called ID"},
                                        {SettingsCallId, "Call ID"},
                                        {SettingsRingingTimestamp, "Ringing Timestamp"},
                                        {SettingsConnectedTimestamp, "Connected Timestamp"},
                                        {SettingsDisconnectedTimestamp, "Disconnected Timestamp"},
                                        {SettingsFocusField, "Focus Field"},
                                        {SettingsUserData, "User data"}};
    ExpectLabelled(dialog, fields);
    ExpectLabelled(dialog, {{SettingsPopType, "Screen Pop Type"}});
    for (const auto& [id, text] : fields) {
        // IsWindowEnabled is also false for a missing control, so this check depends on
        // ExpectLabelled having found each id first.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, id))) << text;
    }
    ExpectTexts(dialog, {{SettingsHelp, "&Help"},
                         {SettingsSimulator, "&Simulator"},
                         {SettingsSave, "&Save"},
                         {SettingsCancel, "Cancel"}});
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, SettingsSimulator)));
    EXPECT_EQ(DefaultButton(dialog), SettingsSave);
    // A control counts as visible only when its parents are visible too. Without showing the
    // dialog first, the two hidden buttons would pass whatever their own state, and the Help check
    // would fail.
    view.ShowWindow();
    // Save and Cancel exist and Save is the default button, though neither is shown: they are
    // there for Enter and Esc, as the key tests further down rely on.
    for (const int hidden : {SettingsSave, SettingsCancel}) {
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, hidden))) << hidden;
    }
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, SettingsHelp)));
}

TEST(Win32DialogControlsTest, TheAboutBoxsControlsCarryTheirTexts) {
    ButtonRecorder buttons;
    CWin32About view;
    // A web address is its own caption, while a file address is shown as a fixed help text. The
    // scheme is written in capitals in the second row, so it has to be recognised in either case.
    const struct {
        const char* address;
        const char* caption;
    } links[] = {{"https://help.example/", "https://help.example/"},
                 {"FILE:///C:/Program%20Files/Kova/help.html", "Kova for Remedy help"}};
    for (const auto& [address, caption] : links) {
        // The same view is opened again in the second pass without being closed, so the texts must
        // follow the latest call. The product text holds line breaks and an ampersand, and must
        // arrive in the static control unchanged.
        view.OpenWindow(buttons, "Kova4Remedy\nversion 1.2.3.4\n\nR&D rights", address);
        HWND dialog = view.Window();
        ASSERT_NE(dialog, nullptr);
        ExpectTexts(dialog, {{AboutProductStatic, "Kova4Remedy\nversion 1.2.3.4\n\nR&D rights"},
                             {AboutLink, caption},
                             {AboutViewLog, "&View Log"},
                             {AboutClose, "&Close"}});
        EXPECT_EQ(DefaultButton(dialog), AboutClose);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, AboutClose));
    }
}

// Keys as the agent types them, through the main loop's Run and its dialog manager: the loop
// ends with the first press, or at the bound.
class Win32DialogKeysTest : public ::testing::Test {
  protected:
    // Ends the loop from inside the press with code 0, while the timer in Type ends it with 1. The
    // value returned by Run thus tells a press from a timeout.
    class QuittingRecorder : public ButtonRecorder {
      public:
        explicit QuittingRecorder(CWin32MainLoop& loop) : m_loop(loop) {}
        void OnSimulatorButton(int id) override { Record(id); }
        void OnSettingsButton(int id) override { Record(id); }
        void OnAboutButton(int id) override { Record(id); }

      private:
        void Record(int id) {
            m_pressed.push_back(id);
            m_loop.Quit(0);
        }
        // A reference, so the loop has to outlive the recorder; the fixture declares the loop
        // first for that reason.
        CWin32MainLoop& m_loop;
    };

    // The presses the keys gave, typed into the focused control of dialog.
    std::vector<int> Type(HWND dialog, std::vector<WORD> keys) {
        EXPECT_NE(dialog, nullptr);
        // The keys are sent from a posted task so that they arrive while Run is already pumping.
        // SendInput goes to whichever window has the keyboard, not to a handle, so the dialog is
        // brought to the foreground before it. The lambda captures by value and depends on nothing
        // local to Type.
        m_loop.Post([dialog, keys] {
            SetForegroundWindow(dialog);
            std::vector<INPUT> inputs;
            // Each key becomes a press and a release, so one key gives two inputs; without the
            // release the key would count as held down for the keys after it.
            for (const WORD key : keys) {
                INPUT down = {};
                down.type = INPUT_KEYBOARD;
                down.ki.wVk = key;
                INPUT up = down;
                up.ki.dwFlags = KEYEVENTF_KEYUP;
                inputs.push_back(down);
                inputs.push_back(up);
            }
            // One call for the whole sequence keeps other keyboard input from getting in between
            // the keys.
            SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        });
        m_loop.StartTimer(this, 1, 10000, [this] { m_loop.Quit(1); });
        EXPECT_EQ(m_loop.Run(), 0) << "no press before the bound";
        // The timer has to go before the next Type: a test calls it several times on the same
        // loop, and a leftover timer could end a later Run with 1.
        m_loop.KillTimer(this, 1);
        // The list holds the presses since it was last cleared, so a test with several cases
        // clears it at the start of each pass.
        return m_recorder.m_pressed;
    }

    CWin32MainLoop m_loop;
    QuittingRecorder m_recorder{m_loop};
};

TEST_F(Win32DialogKeysTest, EnterSavesTheSettingsAndEscCancelsThem) {
    const struct {
        WORD key;
        int press;
    } cases[] = {{VK_RETURN, SettingsSave}, {VK_ESCAPE, SettingsCancel}};
    for (const auto& [key, press] : cases) {
        // The recorder belongs to the fixture and lives through both passes, while the view is new
        // in each; without clearing, the second pass would see both presses.
        m_recorder.m_pressed.clear();
        CWin32Settings view;
        view.OpenWindow(m_recorder);
        view.AddPopType("Full Pop");
        view.AddPopType("Minipop");
        // Rows count from 0, so this selects "Minipop". Picking a row other than the first lets
        // the check below notice a key that resets the list to its start.
        view.SelectPopType(1);
        view.ShowWindow();
        EXPECT_EQ(Type(view.Window(), {key}), std::vector<int>{press}) << key;
        EXPECT_EQ(view.SelectedPopType(), 1) << "the keys leave the list alone";
    }
}

TEST_F(Win32DialogKeysTest, EscClosesTheSimulator) {
    CWin32Simulator view;
    view.OpenWindow(m_recorder);
    // The dialog manager turns Esc into the cancel command; the view has to report it as
    // SimulatorClose, the same single press.
    EXPECT_EQ(Type(view.Window(), {VK_ESCAPE}), std::vector<int>{SimulatorClose});
}

TEST_F(Win32DialogKeysTest, EnterAndEscCloseTheAboutBoxAndOpenTheFocusedLink) {
    // Enter depends on the focus: on the link it opens the link, elsewhere it presses the default
    // Close button. Esc is tried with the focus left where the box puts it.
    const struct {
        bool linkFocused;
        WORD key;
        int press;
    } cases[] = {{false, VK_RETURN, AboutClose},
                 {false, VK_ESCAPE, AboutClose},
                 {true, VK_RETURN, AboutLink},
                 {true, VK_SPACE, AboutLink}};
    for (const auto& [linkFocused, key, press] : cases) {
        m_recorder.m_pressed.clear();
        CWin32About view;
        view.OpenWindow(m_recorder, "Kova4Remedy", "https://help.example/");
        if (linkFocused) {
            // With TRUE as the last argument, the message takes the handle of the control to
            // focus. Unlike a bare SetFocus, it also lets the dialog keep its default button in
            // step with the focus, which decides what Enter does.
            SendMessageW(view.Window(), WM_NEXTDLGCTL,
                         reinterpret_cast<WPARAM>(GetDlgItem(view.Window(), AboutLink)), TRUE);
        }
        EXPECT_EQ(Type(view.Window(), {key}), std::vector<int>{press})
            << key << (linkFocused ? " on the link" : "");
    }
}

// Each dialog, opened and shown over an owner, and closed again.
struct Modal {
    const char* name;
    std::function<HWND(HWND owner, ButtonRecorder& buttons)> open;
    std::function<void()> close;
};

TEST(Win32DialogOwnerTest, EachDialogDisablesItsOwnerWhileOpenAndEnablesItWhenClosed) {
    // The views are declared ahead of the table because its lambdas hold them by reference.
    CWin32Settings settings;
    CWin32Simulator simulator;
    CWin32About about;
    // The settings dialog needs ShowWindow as well, since it holds its owner only once shown; the
    // other two do so from OpenWindow.
    const Modal dialogs[] = {{"settings",
                              [&](HWND owner, ButtonRecorder& buttons) {
                                  settings.SetOwner(owner);
                                  settings.OpenWindow(buttons);
                                  settings.ShowWindow();
                                  return settings.Window();
                              },
                              [&] { settings.CloseWindow(); }},
                             {"simulator",
                              [&](HWND owner, ButtonRecorder& buttons) {
                                  simulator.SetOwner(owner);
                                  simulator.OpenWindow(buttons);
                                  return simulator.Window();
                              },
                              [&] { simulator.CloseWindow(); }},
                             {"about",
                              [&](HWND owner, ButtonRecorder& buttons) {
                                  about.SetOwner(owner);
                                  about.OpenWindow(buttons, "Kova4Remedy", "https://help.example/");
                                  return about.Window();
                              },
                              [&] { about.CloseWindow(); }}};
    OwnerWindow owner;
    ButtonRecorder buttons;
    for (const Modal& dialog : dialogs) {
        HWND window = dialog.open(owner.Window(), buttons);
        ASSERT_NE(window, nullptr) << dialog.name;
        // GW_OWNER asks for the owner of a top-level window, which is the relation that keeps the
        // dialog above it.
        EXPECT_EQ(GetWindow(window, GW_OWNER), owner.Window()) << dialog.name;
        EXPECT_FALSE(IsWindowEnabled(owner.Window())) << dialog.name;
        EXPECT_TRUE(IsWindowEnabled(window)) << dialog.name;
        dialog.close();
        EXPECT_TRUE(IsWindowEnabled(owner.Window())) << dialog.name;

        // An owner another modal dialog holds stays disabled after.
        EnableWindow(owner.Window(), FALSE);
        // The owner is already disabled when the dialog opens, so closing must put back the state
        // it found, not simply enable it.
        dialog.open(owner.Window(), buttons);
        dialog.close();
        EXPECT_FALSE(IsWindowEnabled(owner.Window())) << dialog.name << " over a held owner";
        // Undone for the next row, whose first half expects an owner that is enabled before the
        // dialog opens and again after it closes.
        EnableWindow(owner.Window(), TRUE);
    }
}

TEST(Win32DialogOwnerTest, TheSettingsOwnerStaysEnabledUntilTheDialogIsShown) {
    OwnerWindow owner;
    ButtonRecorder buttons;
    // Here the owner is given to the constructor instead of through SetOwner.
    CWin32Settings settings(owner.Window());
    settings.OpenWindow(buttons);
    EXPECT_TRUE(IsWindowEnabled(owner.Window())) << "filled while hidden";
    settings.ShowWindow();
    EXPECT_FALSE(IsWindowEnabled(owner.Window()));
    // Closed behind the view's back (its owner's end), it gives the owner back too.
    DestroyWindow(settings.Window());
    EXPECT_TRUE(IsWindowEnabled(owner.Window()));
}

// A presenter that closes the dialog from its press, as the real ones do on Cancel or Close.
class ClosingRecorder : public ButtonRecorder {
  public:
    explicit ClosingRecorder(std::function<void()> close) : m_close(std::move(close)) {}
    void OnSimulatorButton(int id) override { Record(id); }
    void OnSettingsButton(int id) override { Record(id); }
    void OnAboutButton(int id) override { Record(id); }

  private:
    // The press is noted before the close, so it is on record whatever the close does to the
    // dialog.
    void Record(int id) {
        m_pressed.push_back(id);
        m_close();
    }
    std::function<void()> m_close;
};

TEST(Win32DialogPressTest, APressIsReportedAfterItsMessageSoThePresenterMayCloseTheDialog) {
    CWin32Settings settings;
    CWin32Simulator simulator;
    CWin32About about;
    const struct {
        const char* name;
        int button;
        std::function<HWND(ButtonRecorder&)> open;
        std::function<void()> close;
    } dialogs[] = {{"settings", SettingsHelp,
                    [&](ButtonRecorder& buttons) {
                        settings.OpenWindow(buttons);
                        settings.ShowWindow();
                        return settings.Window();
                    },
                    [&] { settings.CloseWindow(); }},
                   {"simulator", SimulatorAnswer,
                    [&](ButtonRecorder& buttons) {
                        simulator.OpenWindow(buttons);
                        return simulator.Window();
                    },
                    [&] { simulator.CloseWindow(); }},
                   {"about", AboutViewLog,
                    [&](ButtonRecorder& buttons) {
                        about.OpenWindow(buttons, "Kova4Remedy", "https://help.example/");
                        return about.Window();
                    },
                    [&] { about.CloseWindow(); }}};
    for (const auto& dialog : dialogs) {
        // A new recorder for each row, so the pressed list starts empty and the close belongs to
        // the dialog under test.
        ClosingRecorder buttons(dialog.close);
        HWND window = dialog.open(buttons);
        ASSERT_NE(window, nullptr) << dialog.name;
        HWND button = GetDlgItem(window, dialog.button);
        // Two clicks before the loop turns: the first closes the dialog, the second is gone
        // with it.
        SendMessageW(button, BM_CLICK, 0, 0);
        SendMessageW(button, BM_CLICK, 0, 0);
        // BM_CLICK is sent, so the dialog has handled the command by the time SendMessageW
        // returns. An empty list here means that the report was put off until the loop turns.
        EXPECT_TRUE(buttons.m_pressed.empty()) << dialog.name << ": reported inside the click";
        test::DispatchAsTheMainLoop();
        // Two clicks must give one press: the first report closes the dialog, and the second must
        // be dropped instead of reaching a presenter whose dialog is gone.
        EXPECT_EQ(buttons.m_pressed, std::vector<int>{dialog.button}) << dialog.name;
        EXPECT_FALSE(IsWindow(window)) << dialog.name;
    }
}

// Halves are cut to whole pixels, so two centred windows can differ by one; the test allows for
// that. An owner from 150, 120 to 950, 720 has its centre at 550, 420.
POINT CentreOf(HWND window) {
    RECT frame = {};
    GetWindowRect(window, &frame);
    return {(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
}

TEST(Win32AboutPlaceTest, TheBoxIsCentredOverItsOwnerAndKeptOnTheWorkArea) {
    ButtonRecorder buttons;
    {
        OwnerWindow owner({150, 120, 950, 720});
        CWin32About about(owner.Window());
        about.OpenWindow(buttons, "Kova4Remedy", "https://help.example/");
        const POINT box = CentreOf(about.Window());
        const POINT over = CentreOf(owner.Window());
        EXPECT_NEAR(box.x, over.x, 1);
        EXPECT_NEAR(box.y, over.y, 1);
    }
    RECT workArea = {};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0));
    // This owner is 200 by 160 and lies mostly outside the work area, its centre 50 left of and 20
    // above the corner. A box merely centred on it would start off the work area, so it has to be
    // pushed back in.
    OwnerWindow corner(
        {workArea.left - 150, workArea.top - 100, workArea.left + 50, workArea.top + 60});
    CWin32About about(corner.Window());
    about.OpenWindow(buttons, "Kova4Remedy", "https://help.example/");
    RECT frame = {};
    GetWindowRect(about.Window(), &frame);
    EXPECT_GE(frame.left, workArea.left);
    EXPECT_GE(frame.top, workArea.top);
}

// How many pixels of the window's client area are near a colour; antialiased text has a few of
// the colour itself, its underline a row of them.
int PixelsNear(HWND window, COLORREF colour) {
    RECT client = {};
    GetClientRect(window, &client);
    HDC windowDc = GetDC(window);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, client.right, client.bottom);
    HGDIOBJ old = SelectObject(memoryDc, bitmap);
    // The client area is copied into a memory bitmap once and the pixels are read from there. The
    // source is the window's own device context, so the window must be visible and already
    // painted.
    BitBlt(memoryDc, 0, 0, client.right, client.bottom, windowDc, 0, 0, SRCCOPY);
    int count = 0;
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            const COLORREF pixel = GetPixel(memoryDc, x, y);
            // Each channel may differ by at most 23 either way: against 0 a value of 23 still
            // counts, while 24 does not.
            const auto close = [](int a, int b) { return a - b < 24 && b - a < 24; };
            count += close(GetRValue(pixel), GetRValue(colour)) &&
                     close(GetGValue(pixel), GetGValue(colour)) &&
                     close(GetBValue(pixel), GetBValue(colour));
        }
    }
    // A bitmap must not be deleted while it is selected into a device context, so the old one is
    // put back first.
    SelectObject(memoryDc, old);
    DeleteObject(bitmap);
    DeleteDC(memoryDc);
    ReleaseDC(window, windowDc);
    return count;
}

TEST(Win32AboutLinkTest, TheLinkIsDrawnBlueAndPurpleOnceVisited) {
    ButtonRecorder buttons;
    CWin32About about;
    about.OpenWindow(buttons, "Kova4Remedy", "https://help.example/");
    HWND link = GetDlgItem(about.Window(), AboutLink);
    ASSERT_NE(link, nullptr);
    // UpdateWindow paints the box itself; the dispatch after it lets the link, a window of its
    // own, paint too before its pixels are read.
    UpdateWindow(about.Window());
    test::DispatchAsTheMainLoop();
    RECT place = {};
    GetClientRect(link, &place);
    // An underline as wide as the text gives a full row of the colour, so half the control's width
    // is a bound that font smoothing can't spoil.
    EXPECT_GE(PixelsNear(link, RGB(0, 0, 255)), place.right / 2) << "blue text, underlined";
    // The two colours are 128 apart in red, far beyond the tolerance, so no pixel can count for
    // both.
    EXPECT_EQ(PixelsNear(link, RGB(128, 0, 128)), 0);

    about.SetLinkVisited();
    // Paints at once if the colour change marked the link as needing it; the count below then
    // reads the new pixels, not the old ones.
    UpdateWindow(link);
    test::DispatchAsTheMainLoop();
    EXPECT_GE(PixelsNear(link, RGB(128, 0, 128)), place.right / 2) << "purple once visited";
    EXPECT_EQ(PixelsNear(link, RGB(0, 0, 255)), 0);
}

TEST(Win32AboutLinkTest, TheLinkShowsAHandAndAClickOnItIsReported) {
    ButtonRecorder buttons;
    CWin32About about;
    about.OpenWindow(buttons, "Kova4Remedy", "https://help.example/");
    HWND link = GetDlgItem(about.Window(), AboutLink);
    ASSERT_TRUE(test::ClickControl(link));
    EXPECT_EQ(buttons.m_pressed, std::vector<int>{AboutLink});
    // The message is sent directly with HTCLIENT as the hit position, so the check doesn't depend
    // on where the mouse is.
    SendMessageW(link, WM_SETCURSOR, reinterpret_cast<WPARAM>(link), MAKELPARAM(HTCLIENT, 0));
    // System cursors are shared, so loading the hand again gives the same handle and the two can
    // be compared.
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
}

}  // namespace
}  // namespace kova
