// The desktop help-desk client's COM adapter against the stand-in automation server in its own
// process: a pop driven through the ports as the pop layer drives them, what it saved read back
// from the server's record file, and the server gone once every reference is released.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "adapters/remedy_com/com_apartment.h"
#include "adapters/remedy_com/remedy_com.h"
#include "pop/pop_configuration.h"
#include "pop/remedy_automation.h"
#include "support/child_process.h"
#include "support/fake_main_loop.h"
#include "support/fake_ui.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"
#include "support/win32_processes.h"
#include "telephony/line_state.h"

namespace kova {
namespace {

using namespace std::chrono_literals;

// Beyond ASCII, as callers' names are.
const std::string kCaller = "Zoë Ødegård – 東京";
constexpr const char* kCallerField = "536870913";

int RunStandin(const std::string& option) {
    test::CChildProcess standin({KOVA_REMEDY_STANDIN_PATH, option});
    return standin.WaitExit(60s).value_or(-1);
}

std::set<DWORD> StandinProcesses() {
    return test::ProcessesNamed(L"kova-remedy-standin.exe");
}

// The server process COM started since before was taken; null when there is none.
HANDLE StartedServer(const std::set<DWORD>& before) {
    for (DWORD id : StandinProcesses()) {
        if (before.count(id) == 0) {
            return ::OpenProcess(SYNCHRONIZE, FALSE, id);
        }
    }
    return nullptr;
}

class RemedyComStandinTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(m_apartment.Code(), S_OK);
        ASSERT_EQ(RunStandin("/register"), 0);
        m_before = StandinProcesses();
    }
    void TearDown() override {
        if (m_server != nullptr) {
            ::CloseHandle(m_server);
        }
        EXPECT_EQ(RunStandin("/unregister"), 0);
    }

    // Started as a pop that found none running starts it, and logged in.
    std::unique_ptr<IRemedyApplication> StartAndLogIn(std::int32_t& loginHandle) {
        std::unique_ptr<IRemedyApplication> application;
        EXPECT_EQ(m_ports.m_installation.CreateApplication(application), kComOk);
        if (!application) {
            return nullptr;
        }
        m_server = StartedServer(m_before);
        EXPECT_NE(m_server, nullptr);
        EXPECT_EQ(application->Login("Demo", "secret", 1, loginHandle), kComOk);
        return application;
    }

    void ExpectServerEnds() {
        ASSERT_NE(m_server, nullptr);
        EXPECT_EQ(::WaitForSingleObject(m_server, 60000), WAIT_OBJECT_0)
            << "a reference was left unreleased: the server still runs";
    }

    std::string RecordFile() const { return m_environment.DataFolder() + "/remedy_standin.txt"; }

    // The user's folders for the whole test: the server started takes its data folder there.
    test::TempEnvironment m_environment;
    CComApartment m_apartment;
    CRemedyCom m_com;
    CRemedyUserPorts m_ports = m_com.Ports();
    std::set<DWORD> m_before;
    HANDLE m_server = nullptr;
};

std::string ValueOf(IRemedyForm& form, const std::string& fieldId) {
    std::unique_ptr<IRemedyField> field;
    EXPECT_EQ(form.GetField(fieldId, field), kComOk);
    std::string value = "<no field>";
    if (field) {
        EXPECT_EQ(field->GetValue(value), kComOk);
    }
    return value;
}

TEST_F(RemedyComStandinTest, APopSavesAnEntryThatIsFoundLoadedAndInTheRecordFile) {
    EXPECT_TRUE(m_ports.m_installation.IsInstalled());
    std::unique_ptr<IRemedyApplication> running;
    EXPECT_EQ(m_ports.m_installation.GetRunningApplication(running), kComUnavailable);

    std::int32_t loginHandle = 0;
    std::unique_ptr<IRemedyApplication> application = StartAndLogIn(loginHandle);
    ASSERT_TRUE(application);
    EXPECT_NE(loginHandle, 0);
    std::int32_t state = 0;
    EXPECT_EQ(application->GetLoginState(state), kComOk);
    EXPECT_EQ(state, 1);

    std::string entryId;
    {
        std::unique_ptr<IRemedyForm> form;
        ASSERT_EQ(application->OpenForm(loginHandle, "arserver", "Case Log", 1, 1, form), kComOk);
        ASSERT_TRUE(form);
        std::string name;
        EXPECT_EQ(form->GetName(name), kComOk);
        EXPECT_EQ(name, "Case Log");
        for (const auto& [fieldId, value] :
             {std::pair<std::string, std::string>{kCallerField, kCaller}, {"Phone", "5551234"}}) {
            std::unique_ptr<IRemedyField> field;
            ASSERT_EQ(form->GetField(fieldId, field), kComOk) << fieldId;
            ASSERT_TRUE(field);
            EXPECT_EQ(field->PutValue(value), kComOk) << fieldId;
        }
        EXPECT_EQ(ValueOf(*form, kCallerField), kCaller);
        EXPECT_EQ(form->GiveFieldFocus("Phone"), kComOk);
        EXPECT_EQ(form->BringForward(), kComOk);
        ASSERT_EQ(form->SaveAsNewEntry(entryId), kComOk);
        EXPECT_EQ(entryId, "000000000000001");
    }

    // A later pop attaches to the running instance and finds the entry by its caller's phone.
    ASSERT_EQ(m_ports.m_installation.GetRunningApplication(running), kComOk);
    ASSERT_TRUE(running);
    EXPECT_EQ(running->GetLoginState(state), kComOk);
    EXPECT_EQ(state, 1);
    {
        std::unique_ptr<IRemedyForm> active;
        ASSERT_EQ(running->GetActiveForm(active), kComOk);
        ASSERT_TRUE(active);
        std::unique_ptr<IRemedyQueryResultList> results;
        ASSERT_EQ(active->Query("'Phone'=\"5551234\"", results), kComOk);
        ASSERT_TRUE(results);
        std::int32_t count = 0;
        EXPECT_EQ(results->GetCount(count), kComOk);
        EXPECT_EQ(count, 1);
        std::unique_ptr<IRemedyQueryResultEntry> entry;
        ASSERT_EQ(results->GetEntry(1, entry), kComOk);
        ASSERT_TRUE(entry);
        std::string found;
        EXPECT_EQ(entry->GetEntryId(found), kComOk);
        EXPECT_EQ(found, entryId);
    }
    {
        std::unique_ptr<IRemedyForm> loaded;
        ASSERT_EQ(running->LoadForm(0, "arserver", "Case Log", entryId, 4, 1, loaded), kComOk);
        ASSERT_TRUE(loaded);
        std::unique_ptr<IRemedyField> idField;
        ASSERT_EQ(loaded->GetFieldByNumber(1, idField), kComOk);
        ASSERT_TRUE(idField);
        std::string shown;
        EXPECT_EQ(idField->GetValue(shown), kComOk);
        EXPECT_EQ(shown, entryId);
        EXPECT_EQ(ValueOf(*loaded, kCallerField), kCaller);
        EXPECT_EQ(loaded->SaveChanges(), kComOk);
    }

    const std::string record = test::ReadFile(RecordFile());
    EXPECT_NE(record.find("[Case Log " + entryId + "]"), std::string::npos) << record;
    EXPECT_NE(record.find(std::string(kCallerField) + "=" + kCaller + "\n"), std::string::npos)
        << record;
    EXPECT_NE(record.find("Phone=5551234\n"), std::string::npos) << record;

    running.reset();
    application.reset();
    ExpectServerEnds();
}

// The titles of the windows below the frame, in visiting order, as a form search reads them.
std::vector<std::string> FormTitles(IRemedyWindowFinder& finder, RemedyWindow frame) {
    std::vector<std::string> titles;
    finder.VisitChildWindows(frame, [&](RemedyWindow window) {
        if (std::string title = finder.GetWindowTitle(window); !title.empty()) {
            titles.push_back(std::move(title));
        }
        return true;
    });
    std::sort(titles.begin(), titles.end());
    return titles;
}

RemedyWindow WindowTitled(IRemedyWindowFinder& finder, RemedyWindow frame,
                          const std::string& title) {
    RemedyWindow found = kNoRemedyWindow;
    finder.VisitChildWindows(frame, [&](RemedyWindow window) {
        if (finder.GetWindowTitle(window) == title) {
            found = window;
        }
        return true;
    });
    return found;
}

std::string ActiveEntryId(IRemedyApplication& application) {
    std::unique_ptr<IRemedyForm> active;
    if (Failed(application.GetActiveForm(active)) || !active) {
        return "<no active form>";
    }
    std::unique_ptr<IRemedyField> idField;
    std::string id = "<no id field>";
    if (!Failed(active->GetFieldByNumber(1, idField)) && idField) {
        idField->GetValue(id);
    }
    return id;
}

// The server's forms are real windows in an MDI frame: the client finds them by their titles,
// activates one (and the server's active form follows), restores the minimised frame, and a
// form it closes or destroys goes, in the server as on screen.
TEST_F(RemedyComStandinTest, TheFormsAreWindowsThatTheClientFindsActivatesAndCloses) {
    IRemedyWindowFinder& finder = m_ports.m_windowFinder;
    IRemedyFormWindows& formWindows = m_ports.m_formWindows;
    IRemedyForeground& foreground = m_ports.m_foreground;
    EXPECT_EQ(finder.FindFrameWindow(), kNoRemedyWindow);

    std::int32_t loginHandle = 0;
    std::unique_ptr<IRemedyApplication> application = StartAndLogIn(loginHandle);
    ASSERT_TRUE(application);
    const RemedyWindow frame = finder.FindFrameWindow();
    ASSERT_NE(frame, kNoRemedyWindow);
    EXPECT_TRUE(::IsWindowVisible(reinterpret_cast<HWND>(frame)));
    EXPECT_NE(finder.GetWindowTitle(frame).find("Remedy User"), std::string::npos);
    const RemedyWindow area = finder.FindFormArea(frame);
    ASSERT_NE(area, kNoRemedyWindow);

    std::unique_ptr<IRemedyForm> saved;
    std::unique_ptr<IRemedyForm> searching;
    ASSERT_EQ(application->OpenForm(loginHandle, "arserver", "Case Log", 1, 1, saved), kComOk);
    EXPECT_EQ(FormTitles(finder, frame), std::vector<std::string>{"Case Log - New"});
    std::unique_ptr<IRemedyField> caller;
    ASSERT_EQ(saved->GetField(kCallerField, caller), kComOk);
    EXPECT_EQ(caller->PutValue(kCaller), kComOk);
    std::string entryId;
    ASSERT_EQ(saved->SaveAsNewEntry(entryId), kComOk);
    ASSERT_EQ(application->OpenForm(loginHandle, "arserver", "Case Log", 2, 1, searching), kComOk);
    std::unique_ptr<IRemedyForm> loaded;
    ASSERT_EQ(application->LoadForm(loginHandle, "arserver", "Case Log", entryId, 4, 1, loaded),
              kComOk);
    EXPECT_EQ(
        FormTitles(finder, frame),
        (std::vector<std::string>{"Case Log - Modify", "Case Log - Modify", "Case Log - Search"}));

    // The last opened is active; the client activates the search form through the MDI client.
    const RemedyWindow search = WindowTitled(finder, frame, "Case Log - Search");
    ASSERT_NE(search, kNoRemedyWindow);
    EXPECT_EQ(ActiveEntryId(*application), entryId);
    formWindows.ActivateFormWindow(area, search);
    EXPECT_EQ(formWindows.GetActiveFormWindow(area), search);
    EXPECT_EQ(ActiveEntryId(*application), "");

    // Minimised by the agent, restored as the pop brings the client forward.
    foreground.ShowWindow(frame, SW_MINIMIZE);
    EXPECT_TRUE(foreground.IsMinimised(frame));
    foreground.SetForegroundWindow(frame);
    foreground.ShowWindow(frame, IRemedyForeground::ShowRestore);
    EXPECT_FALSE(foreground.IsMinimised(frame));
    EXPECT_TRUE(::IsWindowVisible(reinterpret_cast<HWND>(frame)));

    // Closed as its close box would, the search form goes; the form active before it is again.
    formWindows.CloseWindow(search);
    EXPECT_FALSE(::IsWindow(reinterpret_cast<HWND>(search)));
    std::string name;
    EXPECT_EQ(searching->GetName(name), kComFail) << "the server still has the closed form";
    EXPECT_EQ(ActiveEntryId(*application), entryId);
    EXPECT_EQ(FormTitles(finder, frame),
              (std::vector<std::string>{"Case Log - Modify", "Case Log - Modify"}));
    // Destroyed through the MDI client, both others go.
    for (int left = 2; left > 0; --left) {
        const RemedyWindow each = formWindows.GetActiveFormWindow(area);
        ASSERT_NE(each, kNoRemedyWindow) << left << " left";
        formWindows.DestroyFormWindow(area, each);
        EXPECT_FALSE(::IsWindow(reinterpret_cast<HWND>(each)));
    }
    EXPECT_EQ(FormTitles(finder, frame), std::vector<std::string>{});
    EXPECT_EQ(saved->GetName(name), kComFail);
    EXPECT_EQ(loaded->GetName(name), kComFail);
    EXPECT_EQ(ActiveEntryId(*application), "<no active form>");

    caller.reset();
    saved.reset();
    searching.reset();
    loaded.reset();
    application.reset();
    ExpectServerEnds();
    EXPECT_EQ(finder.FindFrameWindow(), kNoRemedyWindow) << "the frame outlived its server";
}

// The pops' own searches over the server's real windows: the last window titled with the
// configured form is activated through the MDI client, the server's active form follows, and the
// minimised frame is restored when the pop brings the client forward.
TEST_F(RemedyComStandinTest, ThePopsFindActivateAndBringForwardTheServersForm) {
    test::FakeNoticeWindow notices;
    test::FakeMainLoop loop;
    test::FakeDialogs dialogs;
    CPopConfiguration configuration;
    configuration.OnPrivateData("Entries1RemedyServer=arserver,Form=Case Log,popformopenmode=1,");
    CLineState lineState;
    CRemedyAutomation automation(m_ports, notices, loop, dialogs, configuration, lineState);

    std::int32_t loginHandle = 0;
    std::unique_ptr<IRemedyApplication> application = StartAndLogIn(loginHandle);
    ASSERT_TRUE(application);
    // The agent opened the configured form, then another one, which is active.
    std::unique_ptr<IRemedyForm> caseLog;
    std::unique_ptr<IRemedyForm> other;
    ASSERT_EQ(application->OpenForm(loginHandle, "arserver", "Case Log", 1, 1, caseLog), kComOk);
    ASSERT_EQ(application->OpenForm(loginHandle, "arserver", "Asset", 1, 1, other), kComOk);

    std::unique_ptr<IRemedyForm> found;
    ASSERT_TRUE(automation.FindAndActivateForm(*application, found));
    ASSERT_TRUE(found);
    std::string name;
    EXPECT_EQ(found->GetName(name), kComOk);
    EXPECT_EQ(name, "Case Log");
    EXPECT_EQ(m_ports.m_windowFinder.GetWindowTitle(automation.FormWindow()), "Case Log - New");

    const RemedyWindow frame = m_ports.m_windowFinder.FindFrameWindow();
    ASSERT_NE(frame, kNoRemedyWindow);
    ::ShowWindow(reinterpret_cast<HWND>(frame), SW_MINIMIZE);
    ASSERT_TRUE(::IsIconic(reinterpret_cast<HWND>(frame)));
    automation.BringToForeground(frame);
    EXPECT_FALSE(::IsIconic(reinterpret_cast<HWND>(frame)));
    EXPECT_TRUE(::IsWindowVisible(reinterpret_cast<HWND>(frame)));

    found.reset();
    other.reset();
    caseLog.reset();
    application.reset();
    ExpectServerEnds();
}

// What the server refuses reaches the port as a failure with no object handed out, and the
// failed calls leave no reference behind.
// Registered with a call count file, the server keeps there the number of calls by name it has
// served (the member's name looked up, then the call): a benchmark counts a pop's round trips
// with it.
TEST_F(RemedyComStandinTest, WithACallCountFileEachCallByNameIsCounted) {
    const std::string countFile = m_environment.Root() + "/calls.txt";
    test::CChildProcess registration(
        {KOVA_REMEDY_STANDIN_PATH, "/register", "--count-calls", countFile});
    ASSERT_EQ(registration.WaitExit(60s), std::optional<int>(0));
    const auto served = [&] { return std::atol(test::ReadFile(countFile).c_str()); };
    {
        std::int32_t handle = 0;
        std::unique_ptr<IRemedyApplication> application = StartAndLogIn(handle);
        ASSERT_TRUE(application);
        const long afterLogin = served();
        EXPECT_GE(afterLogin, 2) << "Login's name and the call itself";
        std::unique_ptr<IRemedyForm> form;
        application->GetActiveForm(form);
        EXPECT_EQ(served(), afterLogin + 2);
    }
    ExpectServerEnds();
}

TEST_F(RemedyComStandinTest, RefusedOperationsFailAtThePortAndLeaveNothingHeld) {
    std::int32_t loginHandle = 0;
    std::unique_ptr<IRemedyApplication> application = StartAndLogIn(loginHandle);
    ASSERT_TRUE(application);
    std::unique_ptr<IRemedyForm> form;
    ASSERT_EQ(application->OpenForm(loginHandle, "arserver", "Case Log", 1, 1, form), kComOk);
    ASSERT_TRUE(form);

    struct CCase {
        const char* m_pszWhat;
        std::function<ComResult()> m_call;
    };
    std::unique_ptr<IRemedyForm> none;
    std::unique_ptr<IRemedyQueryResultList> noResults;
    const CCase cases[] = {
        {"loading an entry never saved",
         [&] {
             return application->LoadForm(0, "arserver", "Case Log", "000000000000009", 4, 1, none);
         }},
        {"an open mode not known",
         [&] { return application->OpenForm(loginHandle, "arserver", "Case Log", 3, 1, none); }},
        {"a form of no server",
         [&] { return application->OpenForm(loginHandle, "", "Case Log", 1, 1, none); }},
        {"writing the entry id",
         [&] {
             std::unique_ptr<IRemedyField> idField;
             const ComResult found = form->GetFieldByNumber(1, idField);
             return Failed(found) || !idField ? kComOk : idField->PutValue("000000000000042");
         }},
        {"a qualification not understood",
         [&] { return form->Query("Phone = 5551234", noResults); }},
    };
    for (const CCase& each : cases) {
        SCOPED_TRACE(each.m_pszWhat);
        EXPECT_EQ(each.m_call(), kComFail);
        EXPECT_EQ(none, nullptr);
        EXPECT_EQ(noResults, nullptr);
    }
    form.reset();
    application.reset();
    ExpectServerEnds();
}

}  // namespace
}  // namespace kova
