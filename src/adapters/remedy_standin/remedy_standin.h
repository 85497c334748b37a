// CRemedyStandin: an in-process model of the desktop help-desk client behind the automation
// port. A frame window holds a form area with form windows titled "<form> - <mode>", the mode
// being "New" (OpenForm mode 1), "Search" (OpenForm mode 2) or "Modify" (LoadForm mode 4, and
// any form once saved as a new entry). Fields are created by id on first write; field 1 holds
// the entry id and cannot be written. Saving as a new entry makes a new entry from the
// window's fields in any mode; saving changes updates the entry a Modify window shows. Saved
// entries get ids of 15 zero-padded digits per form. A test (or the headless front end)
// chooses the start state, injects refusals and failures, seeds entries and reads back, in
// order, what was done where. A screen, when set, is shown every change (a front end that
// draws the windows). Thread-safe: every request and every read of the report takes one lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "adapters/remedy_standin/remedy_standin_entries.h"
#include "adapters/remedy_standin/remedy_standin_report.h"
#include "adapters/remedy_standin/remedy_standin_state.h"
#include "ports/remedy_user.h"
#include "ports/remedy_user_screen.h"

namespace kova {

// Requests whose next answers a test can turn into a failure code.
enum class StandinOperation {
    CreateApplication,
    GetLoginState,
    OpenForm,
    LoadForm,
    GetActiveForm,
    SaveAsNewEntry,
    SaveChanges,
    GetField,
    GiveFieldFocus,
    Query,
    PutValue,
};

// An open form window as the report shows it.
struct CStandinWindowView {
    RemedyWindow m_hWindow = kNoRemedyWindow;
    std::string m_strTitle;
    std::string m_strForm;
    std::string m_strEntryId;  // of a Modify window
    StandinFields m_fields;
    std::string m_strFocusField;
};

// The code a refused log-in answers with.
inline constexpr ComResult kStandinLoginRefused = static_cast<ComResult>(0x80040201u);

class CRemedyStandin final : public IRemedyUserInstallation,
                             public IRemedyWindowFinder,
                             public IRemedyFormWindows,
                             public IRemedyForeground,
                             public std::enable_shared_from_this<CRemedyStandin> {
    struct Key {};

  public:
    // Objects handed out keep the stand-in alive, so they may be dropped in any order.
    static std::shared_ptr<CRemedyStandin> Create(
        RemedyStandinStart start = RemedyStandinStart::RunningLoggedIn);
    CRemedyStandin(Key, RemedyStandinStart start);
    ~CRemedyStandin() override;
    CRemedyStandin(const CRemedyStandin&) = delete;
    CRemedyStandin& operator=(const CRemedyStandin&) = delete;

    CRemedyUserPorts Ports();

    // --- Setting the scene
    // The next count log-ins are refused with kStandinLoginRefused.
    void SetLoginRefusals(int count);
    // Log-ins with another user name, or (when set) another password, are refused. The
    // password is kept only as long as this rule and wiped when it is replaced or the
    // stand-in ends; it never reaches the report or a file.
    void SetLoginRule(const std::string& user, const std::string& password);
    // The next answers of operation are code (kComOk clears it); count < 0: every answer.
    void SetFailure(StandinOperation operation, ComResult code, int count = -1);
    // GetField of this id fails with kComFail in every form.
    void RefuseField(const std::string& fieldId);
    // Saving as a new entry then succeeds but saves nothing and gives no id.
    void SetSaveGivesNoId(bool noId);
    // The window then ignores requests to close or destroy it.
    void SetRefusesClose(RemedyWindow window, bool refuses);
    // FindFormArea finds none from now on, while the form windows stay visible below the
    // frame: a form area that vanished in the middle of a pop.
    void RemoveFormArea();
    void SetFrameMinimised(bool minimised);
    // Stands for the agent's other program taking the foreground.
    void SetForegroundElsewhere();
    // Saves an entry directly, for caller lookups; gives its id.
    std::string SeedEntry(const std::string& form, const StandinFields& fields);
    // Every change of the saved entries rewrites this file (empty: none) as readable text.
    void SetEntriesFile(const std::string& path);

    // Every change from now on is shown on screen (nullptr: on none), the current state at
    // once. The caller keeps the screen alive until it is replaced.
    void SetScreen(IRemedyUserScreen* screen);

    // --- Reading back
    std::vector<CStandinEvent> Report() const;
    // Report lines (FormatStandinEvent) and the open windows with their fields.
    std::string DescribeReport() const;
    std::vector<CStandinWindowView> Windows() const;  // in the order they were opened
    RemedyWindow ActiveWindow() const;
    std::vector<CStandinEntry> Entries(const std::string& form) const;
    bool IsRunning() const;
    bool IsLoggedIn() const;
    std::string LoggedInUser() const;
    // Application, form, field and query objects not yet released.
    int LiveObjects() const { return m_nLiveObjects.load(); }

    // --- IRemedyUserInstallation
    bool IsInstalled() override;
    ComResult GetRunningApplication(std::unique_ptr<IRemedyApplication>& application) override;
    ComResult CreateApplication(std::unique_ptr<IRemedyApplication>& application) override;

    // --- IRemedyWindowFinder
    RemedyWindow FindFrameWindow() override;
    RemedyWindow FindFormArea(RemedyWindow frame) override;
    bool VisitChildWindows(RemedyWindow frame, const Visitor& visitor) override;
    std::string GetWindowTitle(RemedyWindow window) override;

    // --- IRemedyFormWindows
    void ActivateFormWindow(RemedyWindow formArea, RemedyWindow window) override;
    void DestroyFormWindow(RemedyWindow formArea, RemedyWindow window) override;
    RemedyWindow GetActiveFormWindow(RemedyWindow formArea) override;
    void CloseWindow(RemedyWindow window) override;

    // --- IRemedyForeground
    RemedyWindow GetForegroundWindow() override;
    void SetForegroundWindow(RemedyWindow window) override;
    bool IsMinimised(RemedyWindow window) override;
    void ShowWindow(RemedyWindow window, int showCommand) override;

  private:
    static constexpr const char* kFrameTitle = "Remedy User";

    class CObject;
    class CApplication;
    class CForm;
    class CField;
    class CQueryResultList;
    class CQueryResultEntry;

    struct CWindow {
        RemedyWindow m_hWindow = kNoRemedyWindow;
        std::string m_strForm;
        std::string m_strMode;
        StandinFields m_fields;
        std::string m_strFocusField;
        bool m_bRefusesClose = false;
        std::string Title() const { return m_strForm + " - " + m_strMode; }
    };

    // Called by the objects handed out.
    ComResult Login(const std::string& user, const std::string& password,
                    std::int32_t& loginHandle);
    ComResult GetLoginState(std::int32_t& state);
    ComResult OpenForm(std::int32_t loginHandle, const std::string& server,
                       const std::string& formName, std::int32_t openMode,
                       std::unique_ptr<IRemedyForm>& form);
    ComResult LoadForm(std::int32_t loginHandle, const std::string& server,
                       const std::string& formName, const std::string& entryId,
                       std::int32_t openMode, std::unique_ptr<IRemedyForm>& form);
    ComResult GetActiveForm(std::unique_ptr<IRemedyForm>& form);
    ComResult SaveAsNewEntry(RemedyWindow window, std::string& entryId);
    ComResult SaveChanges(RemedyWindow window);
    ComResult BringForward(RemedyWindow window);
    ComResult GetField(RemedyWindow window, const std::string& fieldId,
                       std::unique_ptr<IRemedyField>& field);
    ComResult GiveFieldFocus(RemedyWindow window, const std::string& fieldId);
    ComResult Query(RemedyWindow window, const std::string& qualification,
                    std::unique_ptr<IRemedyQueryResultList>& results);
    ComResult GetName(RemedyWindow window, std::string& name);
    ComResult GetValue(RemedyWindow window, const std::string& fieldId, std::string& value);
    ComResult PutValue(RemedyWindow window, const std::string& fieldId, const std::string& value);

    // The rest runs with m_mutex held.
    bool TakeFailure(StandinOperation operation, ComResult& code);
    ComResult CheckSession(std::int32_t loginHandle, const std::string& server,
                           const std::string& formName) const;
    CWindow* FindWindowLocked(RemedyWindow window);
    const CWindow* FindWindowLocked(RemedyWindow window) const;
    RemedyWindow OpenWindowLocked(const std::string& formName, const std::string& mode,
                                  StandinFields fields);
    void ActivateLocked(RemedyWindow window);
    void RemoveWindowLocked(RemedyWindow window, const char* what);
    void StartRunningLocked();
    void RecordLocked(const std::string& what, const CWindow* window, const std::string& field = {},
                      const std::string& value = {});
    void EntriesChangedLocked();
    CRemedyUserScreenState ScreenStateLocked() const;
    // Shows the screen the state when it differs from what it shows.
    void ScreenChangedLocked();
    std::unique_ptr<IRemedyForm> MakeForm(RemedyWindow window);

    mutable std::mutex m_mutex;
    std::atomic<int> m_nLiveObjects{0};

    bool m_bInstalled = false;
    bool m_bRunning = false;
    bool m_bInterface = false;
    bool m_bLoggedIn = false;
    std::string m_strUser;
    int m_nLoginRefusals = 0;
    std::string m_strRuleUser;
    std::string m_strRulePassword;
    bool m_bRuleHasPassword = false;
    std::set<std::int32_t> m_loginHandles;
    std::int32_t m_nLastLoginHandle = 0;

    struct CFailure {
        ComResult m_code = kComOk;
        int m_nCount = -1;
    };
    std::map<StandinOperation, CFailure> m_failures;
    std::set<std::string> m_refusedFields;
    bool m_bSaveGivesNoId = false;

    RemedyWindow m_hLastWindow = 0x100;
    RemedyWindow m_hFrame = kNoRemedyWindow;
    RemedyWindow m_hFormArea = kNoRemedyWindow;
    bool m_bFrameMinimised = false;
    RemedyWindow m_hForeground = kNoRemedyWindow;
    std::vector<CWindow> m_windows;          // in the order they were opened
    std::vector<RemedyWindow> m_activation;  // least recently active first

    CStandinEntries m_entries;
    std::string m_strEntriesFile;
    std::vector<CStandinEvent> m_report;
    IRemedyUserScreen* m_pScreen = nullptr;
    CRemedyUserScreenState m_shownState;
};

// Data folder + "/remedy_standin.txt", where the client lets the stand-in show its entries;
// empty when the data folder is refused (IsTrustedFolder).
std::string StandinEntriesFilePath();

}  // namespace kova
