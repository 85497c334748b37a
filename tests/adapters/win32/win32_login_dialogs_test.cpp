// The Win32 dialogs that collect text as the agent meets them: their controls under the ids the
// program knows them by, where the focus starts, what the fields take, the keys that end them,
// who owns them, and that the typed password is gone from its control when the dialog goes.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "adapters/win32/win32_connection_dialogs.h"
#include "adapters/win32/win32_login_dialogs.h"
#include "support/win32_dialog_agent.h"
#include "support/win32_mouse.h"

namespace kova {
namespace {

using test::CDialogAgent;
using test::ClassOf;
using test::WindowTextOf;

// Selects which dialog the fixture's Run opens, so that a test can loop over all four.
enum class Which { ServerConnection, Extension, UserLogin, AgentLogin };

// Runs one of the dialogs, with the agent's steps in it; true when it ended with its result.
class DialogsFixture : public ::testing::Test {
  protected:
    // The dialogs are modal: the call in the switch doesn't return until the dialog has ended. The
    // steps must therefore include one that ends it, and expectations about the open dialog belong
    // in the steps. The answer is left in the member for that dialog, where the test reads it
    // afterwards.
    bool Run(Which which, std::deque<CDialogAgent::Step> steps) {
        CDialogAgent agent;
        // The agent has to be started before the dialog, because nothing after the switch runs
        // while it is open.
        agent.Start(std::move(steps));
        bool accepted = false;
        switch (which) {
            case Which::ServerConnection:
                m_address = m_connection.RunServerConnection("6090");
                accepted = m_address.has_value();
                break;
            case Which::Extension:
                m_choice = m_connection.RunExtensionSelection(m_devices, m_nPreselected,
                                                              m_onSelectWithoutSelection);
                // The extension dialog gives back a choice in either case, so acceptance is read
                // from its flag; the other three leave an empty optional when cancelled.
                accepted = m_choice.m_bSelect;
                break;
            case Which::UserLogin:
                m_login = m_logins.RunUserLogin("agent");
                accepted = m_login.has_value();
                break;
            case Which::AgentLogin:
                m_agentId = m_logins.RunAgentLogin();
                accepted = m_agentId.has_value();
                break;
        }
        // If the dialog ended early, the remaining steps and the checks in them would be skipped
        // without a sound; this makes that a failure.
        EXPECT_TRUE(agent.Finished()) << "the agent's steps did not all run";
        return accepted;
    }

    CWin32ConnectionDialogs m_connection;
    CWin32LoginDialogs m_logins;
    std::vector<std::string> m_devices{"100", "201", "2010"};
    // Counts from 0, and -1 means that no row is preselected.
    int m_nPreselected = -1;
    // Empty unless a test sets it; the test that presses Select without a selection does so first.
    std::function<void()> m_onSelectWithoutSelection;
    std::optional<CServerAddress> m_address;
    CExtensionChoice m_choice;
    std::optional<CUserLogin> m_login;
    std::optional<std::string> m_agentId;
};

// The usual last step: it ends the dialog without a result, for tests that merely look at it.
CDialogAgent::Step Cancel() {
    return [](HWND dialog) { test::ClickButton(dialog, IDCANCEL); };
}

// The static text just before a control in tab order: what a screen reader names it by.
std::string LabelOf(HWND control) {
    // A control with no static text right before it gives an empty label, so a misplaced label
    // shows up as a text mismatch and not as a crash.
    HWND before = GetWindow(control, GW_HWNDPREV);
    return before != nullptr && ClassOf(before) == L"Static" ? WindowTextOf(before) : "";
}

struct ControlCase {
    int m_nId;
    const wchar_t* m_className;
    const char* m_text;  // a button's own text, else its label's
    // The check masks the control's style with this value and expects all of its bits back, so 0
    // demands nothing. The password field asks for WS_TABSTOP and ES_PASSWORD together.
    LONG_PTR m_style;    // styles it must have
};

struct DialogCase {
    Which m_which;
    int m_nResourceId;
    const char* m_caption;
    std::vector<ControlCase> m_controls;
};

TEST_F(DialogsFixture, EachIdFindsItsControlWithItsTextInTheDialogOfItsTemplate) {
    const LONG_PTR kEdit = WS_TABSTOP;
    const LONG_PTR kDefault = BS_DEFPUSHBUTTON;
    const std::vector<DialogCase> cases = {
        {Which::ServerConnection,
         ServerConnectionDialogId,
         "Kova Server Connection",
         {{ServerHostField, L"Edit", "Kova Server Hostname / IP address", kEdit},
          {ServerPortField, L"Edit", "Port", kEdit},
          {IDOK, L"Button", "OK", kDefault},
          {IDCANCEL, L"Button", "Cancel", 0}}},
        {Which::Extension,
         ExtensionDialogId,
         "Kova - Extension Selection",
         {{ExtensionList, L"ComboBox", "&Tel Extension:", CBS_DROPDOWNLIST},
          {IDOK, L"Button", "&Select", kDefault},
          {IDCANCEL, L"Button", "Cancel", 0}}},
        {Which::UserLogin,
         UserLoginDialogId,
         "Login - A R System User",
         {{UserNameField, L"Edit", "&User Name:", kEdit},
          {PasswordField, L"Edit", "&Password", kEdit | ES_PASSWORD},
          {IDOK, L"Button", "&Login", kDefault},
          {IDCANCEL, L"Button", "Cancel", 0}}},
        {Which::AgentLogin,
         AgentLoginDialogId,
         "Login by Agent ID",
         {{AgentIdField, L"Edit", "&AgentID", kEdit},
          {IDOK, L"Button", "Login", kDefault},
          {IDCANCEL, L"Button", "Cancel", 0}}},
    };
    for (const DialogCase& dialogCase : cases) {
        SCOPED_TRACE(dialogCase.m_caption);
        // A null module means the running program, so the templates must be linked into the test
        // program itself under these ids.
        EXPECT_NE(FindResourceA(nullptr, MAKEINTRESOURCEA(dialogCase.m_nResourceId), RT_DIALOG),
                  nullptr);
        Run(dialogCase.m_which,
            {[&dialogCase](HWND dialog) {
                 EXPECT_EQ(WindowTextOf(dialog), dialogCase.m_caption);
                 for (const ControlCase& control : dialogCase.m_controls) {
                     HWND found = GetDlgItem(dialog, control.m_nId);
                     // A failed ASSERT leaves just this step. The Cancel step after it still runs,
                     // so a missing control can't leave the dialog open.
                     ASSERT_NE(found, nullptr) << control.m_nId;
                     EXPECT_EQ(ClassOf(found), control.m_className) << control.m_nId;
                     // A button carries its own text, while an edit field or list is named by the
                     // label before it.
                     const bool button = ClassOf(found) == L"Button";
                     EXPECT_EQ(button ? WindowTextOf(found) : LabelOf(found), control.m_text);
                     EXPECT_EQ(GetWindowLongPtrW(found, GWL_STYLE) & control.m_style,
                               control.m_style)
                         << control.m_nId;
                 }
             },
             Cancel()});
    }
}

TEST_F(DialogsFixture, TheListKeepsTheDevicesInTheirOrderAndCannotBeTypedInto) {
    // The order is deliberately not the sorted one: a list that sorts would show 100 first.
    m_devices = {"201", "100", "2010"};
    Run(Which::Extension,
        {[this](HWND dialog) {
             HWND list = GetDlgItem(dialog, ExtensionList);
             // CBS_SORT must be off. With it the rows would move, and a row number would no longer
             // match the place in m_devices.
             EXPECT_EQ(GetWindowLongPtrW(list, GWL_STYLE) & (CBS_SORT | CBS_DROPDOWN),
                       CBS_DROPDOWNLIST & (CBS_SORT | CBS_DROPDOWN));
             // The count has to be right before the rows are read, as the loop below takes three
             // rows for granted.
             ASSERT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 3);
             for (int row = 0; row < 3; ++row) {
                 // CB_GETLBTEXT isn't told the size of the buffer; the longest number here has
                 // four characters and a terminator, well inside 16.
                 wchar_t text[16] = {};
                 SendMessageW(list, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(text));
                 EXPECT_EQ(std::wstring(text),
                           std::wstring(m_devices[row].begin(), m_devices[row].end()));
             }
         },
         Cancel()});
}

TEST_F(DialogsFixture, EachDialogOpensWithTheFocusAndTheTextsItPromises) {
    // Used by the extension dialog alone: row 2 is the third device, "2010", and CB_GETCURSEL must
    // answer 2.
    m_nPreselected = 2;
    Run(Which::UserLogin, {[](HWND dialog) {
                               EXPECT_NE(GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST, 0)
                                   << "above the help-desk client's and the browser's windows";
                               EXPECT_EQ(WindowTextOf(GetDlgItem(dialog, UserNameField)), "agent");
                               // The user name is already filled in, so the focus starts on the
                               // one field left to type.
                               EXPECT_EQ(GetFocus(), GetDlgItem(dialog, PasswordField));
                               EXPECT_EQ(WindowTextOf(GetDlgItem(dialog, PasswordField)), "");
                           },
                           Cancel()});
    Run(Which::ServerConnection,
        {[](HWND dialog) {
             EXPECT_EQ(GetFocus(), GetDlgItem(dialog, ServerHostField));
             EXPECT_EQ(WindowTextOf(GetDlgItem(dialog, ServerHostField)), "");
             EXPECT_EQ(WindowTextOf(GetDlgItem(dialog, ServerPortField)), "6090");
         },
         Cancel()});
    Run(Which::Extension,
        {[](HWND dialog) {
             EXPECT_EQ(GetFocus(), GetDlgItem(dialog, ExtensionList));
             EXPECT_EQ(SendMessageW(GetDlgItem(dialog, ExtensionList), CB_GETCURSEL, 0, 0), 2);
         },
         Cancel()});
    Run(Which::AgentLogin, {[](HWND dialog) {
                                EXPECT_EQ(GetFocus(), GetDlgItem(dialog, AgentIdField));
                                EXPECT_EQ(WindowTextOf(GetDlgItem(dialog, AgentIdField)), "");
                            },
                            Cancel()});
}

TEST_F(DialogsFixture, TheAgentIdIsCutAtFortyNineCharactersTypedOrPutThere) {
    // Sixty characters are offered and the first 49 must come back, once for each way of entering
    // them.
    const std::string sixty(60, '7');
    Run(Which::AgentLogin, {[&sixty](HWND dialog) {
            test::TypeKeysOver(GetDlgItem(dialog, AgentIdField), sixty);
            test::ClickButton(dialog, IDOK);
        }});
    EXPECT_EQ(m_agentId, std::optional<std::string>(std::string(49, '7'))) << "typed";
    Run(Which::AgentLogin, {[&sixty](HWND dialog) {
            // An edit control's text limit holds for typing but not for text set by a program, so
            // this way in needs the cut to be made apart from that limit.
            SetWindowTextA(GetDlgItem(dialog, AgentIdField), sixty.c_str());
            test::ClickButton(dialog, IDOK);
        }});
    EXPECT_EQ(m_agentId, std::optional<std::string>(std::string(49, '7'))) << "put there";
}

TEST_F(DialogsFixture, EnterPressesTheDefaultButtonEscAndTheCloseBoxCancel) {
    struct KeyCase {
        const char* m_name;
        CDialogAgent::Step m_end;
        bool m_bAccepted;
    };
    // Each way of ending is run through all four dialogs. The keys ignore the dialog handle
    // because they go to the control that has the focus; the close box is a posted system command.
    const std::vector<KeyCase> ends = {
        {"Enter", [](HWND) { test::PressKey(VK_RETURN); }, true},
        {"Esc", [](HWND) { test::PressKey(VK_ESCAPE); }, false},
        {"close box", [](HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }, false},
    };
    // Enter on the extension dialog presses Select, which needs a selected row to be accepted.
    m_nPreselected = 1;
    for (const KeyCase& end : ends) {
        SCOPED_TRACE(end.m_name);
        EXPECT_EQ(Run(Which::ServerConnection,
                      {[](HWND dialog) {
                           test::TypeKeysOver(GetDlgItem(dialog, ServerHostField), "kova.example");
                       },
                       end.m_end}),
                  end.m_bAccepted);
        // The optional is read only in the accepted pass; after Esc or the close box it holds no
        // address.
        if (end.m_bAccepted) {
            EXPECT_EQ(m_address->m_strHost, "kova.example");
        }
        EXPECT_EQ(Run(Which::Extension, {end.m_end}), end.m_bAccepted);
        // Row 1 is preselected in all passes, so -1 after a cancel shows that the preselection
        // isn't handed back as a choice.
        EXPECT_EQ(m_choice.m_nSelected, end.m_bAccepted ? 1 : -1);
        EXPECT_EQ(Run(Which::UserLogin, {[](HWND dialog) {
                                             test::TypeKeysOver(GetDlgItem(dialog, PasswordField),
                                                                "s3cret");
                                         },
                                         end.m_end}),
                  end.m_bAccepted);
        if (end.m_bAccepted) {
            EXPECT_EQ(m_login->m_strUser, "agent");
            EXPECT_EQ(m_login->m_strPassword, "s3cret");
        }
        EXPECT_EQ(Run(Which::AgentLogin, {end.m_end}), end.m_bAccepted);
        if (end.m_bAccepted) {
            // Enter without typing gives an optional that holds an empty text, which differs from
            // the empty optional of a cancel.
            EXPECT_EQ(m_agentId, std::optional<std::string>("")) << "an empty id is an answer";
        }
    }
}

TEST_F(DialogsFixture, SelectWithoutASelectionTellsTheCallerAndKeepsTheDialogOpenOnTheList) {
    HWND shown = nullptr;
    int told = 0;
    // The callback notes which dialog is open at that moment; the later step compares it with its
    // own dialog to show that it is still the same one.
    m_onSelectWithoutSelection = [&] {
        ++told;
        shown = test::InputDialogOfThisThread();
    };
    // Two ways to have nothing selected: an empty list, and a list with rows but no preselection.
    for (const std::vector<std::string>& devices :
         {std::vector<std::string>{}, std::vector<std::string>{"100", "201"}}) {
        m_devices = devices;
        told = 0;
        EXPECT_FALSE(Run(Which::Extension, {[](HWND dialog) {
                                                // The focus is moved off the list first; otherwise
                                                // finding it there afterwards would prove nothing.
                                                SetFocus(GetDlgItem(dialog, IDCANCEL));
                                                test::ClickButton(dialog, IDOK);
                                            },
                                            [&](HWND dialog) {
                                                EXPECT_EQ(told, 1);
                                                EXPECT_EQ(shown, dialog) << "the dialog stays open";
                                                EXPECT_EQ(GetFocus(),
                                                          GetDlgItem(dialog, ExtensionList));
                                                // The dialog didn't end on Select, so it is
                                                // cancelled here, and Run returns false.
                                                test::ClickButton(dialog, IDCANCEL);
                                            }}));
    }
}

TEST_F(DialogsFixture, EachDialogIsOwnedByOurActiveWindowElseByTheMainWindow) {
    auto makeWindow = [] {
        return CreateWindowExW(0, L"Static", L"Kova for Remedy", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               100, 100, 400, 300, nullptr, nullptr, nullptr, nullptr);
    };
    HWND mainWindow = makeWindow();
    // A second window of our own that can be the active one, to be told apart from the main
    // window.
    HWND softphone = makeWindow();
    ASSERT_NE(mainWindow, nullptr);
    ASSERT_NE(softphone, nullptr);
    m_connection.SetMainWindow(mainWindow);
    m_logins.SetMainWindow(mainWindow);
    for (HWND active : {HWND{nullptr}, softphone}) {
        SCOPED_TRACE(active == nullptr ? "none active" : "the softphone active");
        for (Which which :
             {Which::ServerConnection, Which::Extension, Which::UserLogin, Which::AgentLogin}) {
            // Set again before each dialog, because opening and closing one changes which window
            // is active.
            SetActiveWindow(active);
            HWND expected = active != nullptr ? active : mainWindow;
            // A precondition: if the activation didn't take, the owner check would be testing the
            // other case.
            ASSERT_EQ(GetActiveWindow(), active);
            Run(which,
                {[expected](HWND dialog) { EXPECT_EQ(GetWindow(dialog, GW_OWNER), expected); },
                 Cancel()});
        }
    }
    DestroyWindow(softphone);
    DestroyWindow(mainWindow);
}

// The password control's text when it is told it goes (WM_DESTROY, sent to each control).
class PasswordAtDestroy {
  public:
    PasswordAtDestroy() {
        // The hook procedure is static and gets no object, so it finds this one through the
        // pointer, which is set before the hook can run.
        s_pWatching = this;
        // WH_CALLWNDPROC shows a sent message before the window procedure gets it, so the control
        // still has its text when WM_DESTROY is seen. The hook covers this thread alone.
        m_hook = SetWindowsHookExW(WH_CALLWNDPROC, &PasswordAtDestroy::Hook, nullptr,
                                   GetCurrentThreadId());
    }
    ~PasswordAtDestroy() {
        // The hook goes first, then the pointer it uses.
        UnhookWindowsHookEx(m_hook);
        s_pWatching = nullptr;
    }
    PasswordAtDestroy(const PasswordAtDestroy&) = delete;
    PasswordAtDestroy& operator=(const PasswordAtDestroy&) = delete;

    bool Hooked() const { return m_hook != nullptr; }
    // Stays empty until the password control's WM_DESTROY is seen, so "destroyed with no text" can
    // be told from "not seen at all".
    std::optional<std::string> m_text;

  private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        // Both the id and the Edit class have to match, since an id is unique just among the
        // controls of one dialog.
        if (code == HC_ACTION && s_pWatching != nullptr && sent->message == WM_DESTROY &&
            GetDlgCtrlID(sent->hwnd) == PasswordField && ClassOf(sent->hwnd) == L"Edit") {
            s_pWatching->m_text = WindowTextOf(sent->hwnd);
        }
        // The message is passed on in any case; the first argument is ignored by the system, so
        // null will do.
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    // One pointer for the class, so one watcher at a time; the test makes a new one for each pass,
    // after the last is gone.
    static PasswordAtDestroy* s_pWatching;
    HHOOK m_hook = nullptr;
};

PasswordAtDestroy* PasswordAtDestroy::s_pWatching = nullptr;

TEST_F(DialogsFixture, TheTypedPasswordIsGoneFromItsControlWhenTheDialogGoes) {
    for (int end : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(end == IDOK ? "Login" : "Cancel");
        PasswordAtDestroy watch;
        ASSERT_TRUE(watch.Hooked());
        EXPECT_EQ(Run(Which::UserLogin,
                      {[](HWND dialog) {
                           test::TypeKeysOver(GetDlgItem(dialog, PasswordField), "s3cret");
                       },
                       [end](HWND dialog) {
                           // Shows that the password really was in the control just before the
                           // end; otherwise an empty text at destruction would say nothing.
                           ASSERT_EQ(WindowTextOf(GetDlgItem(dialog, PasswordField)), "s3cret");
                           test::ClickButton(dialog, end);
                       }}),
                  end == IDOK);
        // Expects an optional holding an empty text, so it also fails if the hook missed the
        // control.
        EXPECT_EQ(watch.m_text, std::optional<std::string>("")) << "the control was destroyed";
        if (end == IDOK) {
            // The caller still gets the password after Login, so the control must be read before
            // its text is removed.
            EXPECT_EQ(m_login->m_strPassword, "s3cret");
        }
    }
}

}  // namespace
}  // namespace kova
