// The stand-in's start states, the scene a test sets, the report it reads back, and finding
// or starting the application.
#include "adapters/remedy_standin/remedy_standin.h"

#include "adapters/remedy_standin/remedy_standin_objects.h"
#include "foundation/data_folder.h"
#include "foundation/diagnostic_log.h"

namespace kova {

namespace {

// Overwrites a secret before its memory is given back.
void Wipe(std::string& text) {
    // Writing through volatile keeps the compiler from dropping the stores as dead. The loop must
    // run before clear(), which sets the size it counts to zero.
    volatile char* bytes = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[i] = 0;
    }
    text.clear();
}

// Compares without stopping at the first difference.
bool SameSecret(const std::string& a, const std::string& b) {
    // Unequal lengths mark a difference at once, yet the common part is still compared; a
    // difference bit once set is never cleared.
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    const std::size_t length = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < length; ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

}  // namespace

std::string StandinEntriesFilePath() {
    std::string folder;
    GetDataFolder(folder);
    // The entries hold callers' data: not for a folder another user controls.
    return IsTrustedFolder(folder) ? folder + "/remedy_standin.txt" : std::string();
}

std::shared_ptr<CRemedyStandin> CRemedyStandin::Create(RemedyStandinStart start) {
    // Shared ownership is needed from the start, because the request methods call
    // shared_from_this(). Key is private, which keeps outside code from naming it while
    // make_shared can still reach the public constructor.
    return std::make_shared<CRemedyStandin>(Key{}, start);
}

CRemedyStandin::CRemedyStandin(Key, RemedyStandinStart start) {
    m_bInstalled = start != RemedyStandinStart::NotInstalled;
    if (start == RemedyStandinStart::NotInstalled || start == RemedyStandinStart::NotRunning) {
        return;
    }
    StartRunningLocked();
    // This must follow StartRunningLocked, which turns the interface on for every start.
    m_bInterface = start != RemedyStandinStart::RunningWithoutInterface;
    if (start != RemedyStandinStart::RunningLoggedOut) {
        m_bLoggedIn = true;
        m_strUser = "Demo";
    }
}

CRemedyStandin::~CRemedyStandin() {
    Wipe(m_strRulePassword);
}

CRemedyUserPorts CRemedyStandin::Ports() {
    // One object fills all four port roles, so the ports share its state and its lock and must not
    // outlive it.
    return {*this, *this, *this, *this};
}

void CRemedyStandin::StartRunningLocked() {
    m_bRunning = true;
    m_bInterface = true;
    // Window handles come from one rising counter that starts at 0x100, so on the first start the
    // frame is 0x101 and the form area 0x102.
    m_hFrame = ++m_hLastWindow;
    m_hFormArea = ++m_hLastWindow;
}

// --- Setting the scene

void CRemedyStandin::SetLoginRefusals(int count) {
    std::lock_guard lock(m_mutex);
    m_nLoginRefusals = count;
}

void CRemedyStandin::SetLoginRule(const std::string& user, const std::string& password) {
    std::lock_guard lock(m_mutex);
    m_strRuleUser = user;
    // The old password is wiped before the assignment, which could otherwise free its buffer with
    // the text still in it.
    Wipe(m_strRulePassword);
    m_strRulePassword = password;
    m_bRuleHasPassword = true;
}

void CRemedyStandin::SetFailure(StandinOperation operation, ComResult code, int count) {
    std::lock_guard lock(m_mutex);
    if (code == kComOk || count == 0) {
        m_failures.erase(operation);
    } else {
        m_failures[operation] = {code, count};
    }
}

void CRemedyStandin::RefuseField(const std::string& fieldId) {
    std::lock_guard lock(m_mutex);
    m_refusedFields.insert(fieldId);
}

void CRemedyStandin::SetSaveGivesNoId(bool noId) {
    std::lock_guard lock(m_mutex);
    m_bSaveGivesNoId = noId;
}

void CRemedyStandin::SetRefusesClose(RemedyWindow window, bool refuses) {
    std::lock_guard lock(m_mutex);
    // A handle that matches no open window is ignored.
    if (CWindow* found = FindWindowLocked(window)) {
        found->m_bRefusesClose = refuses;
    }
}

void CRemedyStandin::RemoveFormArea() {
    std::lock_guard lock(m_mutex);
    m_hFormArea = kNoRemedyWindow;
}

void CRemedyStandin::SetFrameMinimised(bool minimised) {
    std::lock_guard lock(m_mutex);
    m_bFrameMinimised = minimised;
}

void CRemedyStandin::SetForegroundElsewhere() {
    std::lock_guard lock(m_mutex);
    m_hForeground = kNoRemedyWindow;
}

std::string CRemedyStandin::SeedEntry(const std::string& form, const StandinFields& fields) {
    std::lock_guard lock(m_mutex);
    const std::string id = m_entries.Add(form, fields);
    // The file is rewritten while the lock is held, so it matches the entries at this moment.
    EntriesChangedLocked();
    return id;
}

void CRemedyStandin::SetEntriesFile(const std::string& path) {
    std::lock_guard lock(m_mutex);
    m_strEntriesFile = path;
    EntriesChangedLocked();
}

void CRemedyStandin::EntriesChangedLocked() {
    // The whole file is written anew each time. A failed write is only logged, and the change in
    // memory stands.
    if (!m_strEntriesFile.empty() &&
        !WriteStandinFile(m_strEntriesFile,
                          "# Entries saved in the Remedy User stand-in\n" + m_entries.Describe())) {
        AppendLog("CRemedyStandin: cannot write " + m_strEntriesFile);
    }
}

bool CRemedyStandin::TakeFailure(StandinOperation operation, ComResult& code) {
    const auto found = m_failures.find(operation);
    if (found == m_failures.end()) {
        return false;
    }
    code = found->second.m_code;
    // A positive count is used up: with 2, two requests fail and the second erases the rule. A
    // negative count is never lowered, so the failure stays until SetFailure clears it.
    if (found->second.m_nCount > 0 && --found->second.m_nCount == 0) {
        m_failures.erase(found);
    }
    return true;
}

// --- Reading back

std::vector<CStandinEvent> CRemedyStandin::Report() const {
    std::lock_guard lock(m_mutex);
    return m_report;
}

std::string CRemedyStandin::DescribeReport() const {
    std::lock_guard lock(m_mutex);
    std::string text;
    for (const CStandinEvent& event : m_report) {
        text += FormatStandinEvent(event) + "\n";
    }
    for (const CWindow& window : m_windows) {
        text +=
            "window \"" + window.Title() + "\"" +
            (!m_activation.empty() && m_activation.back() == window.m_hWindow ? " (active)" : "") +
            "\n";
        for (const auto& [id, value] : window.m_fields) {
            text += "  " + id + " = " + value + "\n";
        }
    }
    return text;
}

std::vector<CStandinWindowView> CRemedyStandin::Windows() const {
    std::lock_guard lock(m_mutex);
    std::vector<CStandinWindowView> views;
    for (const CWindow& window : m_windows) {
        // Field 1 holds the entry id, but it is reported as such only for a Modify window; in
        // other modes the id stays empty.
        const auto id = window.m_fields.find("1");
        views.push_back(
            {window.m_hWindow, window.Title(), window.m_strForm,
             window.m_strMode == "Modify" && id != window.m_fields.end() ? id->second : "",
             window.m_fields, window.m_strFocusField});
    }
    return views;
}

RemedyWindow CRemedyStandin::ActiveWindow() const {
    std::lock_guard lock(m_mutex);
    return m_activation.empty() ? kNoRemedyWindow : m_activation.back();
}

std::vector<CStandinEntry> CRemedyStandin::Entries(const std::string& form) const {
    std::lock_guard lock(m_mutex);
    return m_entries.Entries(form);
}

bool CRemedyStandin::IsRunning() const {
    std::lock_guard lock(m_mutex);
    return m_bRunning;
}

bool CRemedyStandin::IsLoggedIn() const {
    std::lock_guard lock(m_mutex);
    return m_bLoggedIn;
}

std::string CRemedyStandin::LoggedInUser() const {
    std::lock_guard lock(m_mutex);
    return m_bLoggedIn ? m_strUser : std::string();
}

void CRemedyStandin::RecordLocked(const std::string& what, const CWindow* window,
                                  const std::string& field, const std::string& value) {
    CStandinEvent event;
    event.m_strWhat = what;
    if (window != nullptr) {
        event.m_strForm = window->m_strForm;
        event.m_strWindow = window->Title();
        event.m_hWindow = window->m_hWindow;
    }
    event.m_strField = field;
    event.m_strValue = value;
    m_report.push_back(std::move(event));
    // Every effective request is recorded, so the screen hears of every change here.
    ScreenChangedLocked();
}

// --- Finding or starting the application

bool CRemedyStandin::IsInstalled() {
    std::lock_guard lock(m_mutex);
    return m_bInstalled;
}

ComResult CRemedyStandin::GetRunningApplication(std::unique_ptr<IRemedyApplication>& application) {
    application.reset();
    std::lock_guard lock(m_mutex);
    if (!m_bRunning) {
        return kComUnavailable;
    }
    if (!m_bInterface) {
        return kComNoInterface;
    }
    application = std::make_unique<CApplication>(shared_from_this());
    return kComOk;
}

ComResult CRemedyStandin::CreateApplication(std::unique_ptr<IRemedyApplication>& application) {
    application.reset();
    std::lock_guard lock(m_mutex);
    if (!m_bInstalled) {
        return kComClassNotRegistered;
    }
    ComResult code = kComOk;
    if (TakeFailure(StandinOperation::CreateApplication, code)) {
        return code;
    }
    if (!m_bRunning) {
        StartRunningLocked();
        ScreenChangedLocked();
    }
    if (!m_bInterface) {
        return kComNoInterface;
    }
    application = std::make_unique<CApplication>(shared_from_this());
    return kComOk;
}

// --- Logging in

ComResult CRemedyStandin::Login(const std::string& user, const std::string& password,
                                std::int32_t& loginHandle) {
    loginHandle = 0;
    std::lock_guard lock(m_mutex);
    bool refused = false;
    if (m_nLoginRefusals > 0) {
        --m_nLoginRefusals;
        refused = true;
    }
    if (m_bRuleHasPassword && (user != m_strRuleUser || !SameSecret(password, m_strRulePassword))) {
        refused = true;
    }
    if (refused) {
        RecordLocked("login refused", nullptr, {}, user);
        return kStandinLoginRefused;
    }
    m_bLoggedIn = true;
    m_strUser = user;
    loginHandle = ++m_nLastLoginHandle;
    m_loginHandles.insert(loginHandle);
    RecordLocked("login", nullptr, {}, user);
    return kComOk;
}

ComResult CRemedyStandin::GetLoginState(std::int32_t& state) {
    state = 0;
    std::lock_guard lock(m_mutex);
    ComResult code = kComOk;
    if (TakeFailure(StandinOperation::GetLoginState, code)) {
        return code;
    }
    state = m_bLoggedIn ? 1 : 0;
    return kComOk;
}

}  // namespace kova
