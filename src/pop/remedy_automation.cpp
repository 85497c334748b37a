// The desktop-client operations of the pops, over the automation and window ports.
#include "pop/remedy_automation.h"

#include <optional>

#include "foundation/diagnostic_log.h"
#include "foundation/wipe_secret.h"
#include "pop/com_error_text.h"
#include "pop/login_name.h"
#include "pop/timed_notice.h"

namespace kova {
namespace {

// Drives the desktop client for a pop, from getting hold of the application to writing the fields
// of a form. AttachRemedyUser fills a CRemedySession from a running instance or through LoginLoop;
// the open, load and search methods then hand over a form for the field writers. Both searches
// pick a window by its title and then check the active form's own name, since activating a window
// does not prove which form became active. Form and server names are read through Settings(), so
// one snapshot has to span a whole pop to keep them steady.
constexpr std::size_t kTitleLength = 99;

// An empty part is found in every text, so an empty configured form name matches whatever it is
// compared with. FindOpenRecord checks for that case itself.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Wipes the dialog's password however the attempt ends.
class CPasswordWipe {
  public:
    // Keeps a reference to the caller's optional, so the login must be declared before the wipe
    // and outlive it.
    explicit CPasswordWipe(std::optional<CUserLogin>& login) : m_login(login) {}
    ~CPasswordWipe() {
        if (m_login) {
            WipeSecret(m_login->m_strPassword);
        }
    }
    CPasswordWipe(const CPasswordWipe&) = delete;
    CPasswordWipe& operator=(const CPasswordWipe&) = delete;

  private:
    std::optional<CUserLogin>& m_login;
};

}  // namespace

// The ports struct is copied; the other arguments are kept as references and must outlive this
// object.
CRemedyAutomation::CRemedyAutomation(CRemedyUserPorts ports, INoticeWindow& notices,
                                     IMainLoop& mainLoop, ILoginDialog& loginDialog,
                                     const CPopConfiguration& configuration,
                                     const CLineState& lineState)
    : m_ports(ports),
      m_notices(notices),
      m_mainLoop(mainLoop),
      m_loginDialog(loginDialog),
      m_configuration(configuration),
      m_lineState(lineState) {}

// The copy is taken from the configuration itself, not from an enclosing snapshot, so a nested pop
// works with the settings current at its own start. m_pSnapshot points into this object until the
// destructor runs.
CRemedyAutomation::CSettingsSnapshot::CSettingsSnapshot(CRemedyAutomation& automation)
    : m_automation(automation),
      m_settings(automation.m_configuration.Settings()),
      m_pPrevious(automation.m_pSnapshot) {
    m_automation.m_pSnapshot = &m_settings;
}

CRemedyAutomation::CSettingsSnapshot::~CSettingsSnapshot() {
    // Correct only when snapshots end in the reverse order of their start, as block-scoped ones
    // do. With B begun inside A, the end of B brings back A's settings, and the end of A brings
    // back the live configuration.
    m_automation.m_pSnapshot = m_pPrevious;
}

// Blocks until the box is closed, by the user or by the time limit, because ShowTimed returns only
// then. The countdown runs on the main loop meanwhile. The default limit of 10000 ms starts the
// title at 10 seconds; a limit of 0 shows a box without a countdown.
void CRemedyAutomation::ShowNotice(const std::string& caption, const std::string& text,
                                   std::uint32_t timeLimit) {
    CTimedNotice notice(m_notices, m_mainLoop);
    notice.m_strCaption = caption;
    notice.m_strText = text;
    notice.m_nTimeLimit = timeLimit;
    notice.ShowTimed();
}

void CRemedyAutomation::LogFull(const std::string& text) const {
    if (m_lineState.IsFullLogging()) {
        AppendLog(text);
    }
}

ComResult CRemedyAutomation::AttachRemedyUser(CRemedySession& session) {
    session = CRemedySession{};
    if (!m_ports.m_installation.IsInstalled()) {
        ShowNotice("Kova", "Remedy User Tool does not seem to be installed.  Aborting operation");
        return kComFail;
    }
    const ComResult running = m_ports.m_installation.GetRunningApplication(session.m_spApplication);
    if (running == kComNoInterface || (Succeeded(running) && !session.m_spApplication)) {
        session.m_spApplication.reset();
        return kComNoInterface;
    }
    if (Succeeded(running)) {
        return kComOk;
    }
    return LoginLoop(session);
}

ComResult CRemedyAutomation::LoginLoop(CRemedySession& session) {
    for (;;) {
        std::optional<CUserLogin> login = m_loginDialog.RunUserLogin(LoginUserName());
        const CPasswordWipe wipe(login);
        if (!login) {
            AppendLog("User dismissed login dialog");
            ShowNotice("Kova", "You must login to capture telephony information");
            return kComFail;
        }
        session.m_spApplication.reset();
        const ComResult created = m_ports.m_installation.CreateApplication(session.m_spApplication);
        if (Failed(created) || !session.m_spApplication) {
            AppendLog(ComErrorText(Failed(created) ? created : kComFail));
            session.m_spApplication.reset();
            return kComFail;
        }
        std::int32_t handle = 0;
        const ComResult loggedIn =
            session.m_spApplication->Login(login->m_strUser, login->m_strPassword, 1, handle);
        if (Succeeded(loggedIn)) {
            session.m_nLoginHandle = handle;
            return kComOk;
        }
        AppendLog(ComErrorText(loggedIn));
        ShowNotice("Login Error", "Error logging into Remedy, please try again");
    }
}

// The active form is handed over even when its name does not match, so a caller can get false
// together with a form.
bool CRemedyAutomation::ActiveFormIsConfigured(IRemedyApplication& application,
                                               std::unique_ptr<IRemedyForm>& form) {
    form.reset();
    if (Failed(application.GetActiveForm(form))) {
        form.reset();
        return false;
    }
    if (!form) {
        return false;
    }
    std::string name;
    form->GetName(name);
    return Contains(name, Settings().m_strForm);
}

std::vector<RemedyWindow> CRemedyAutomation::FormWindows(const std::string& name) {
    std::vector<RemedyWindow> windows;
    const RemedyWindow frame = m_ports.m_windowFinder.FindFrameWindow();
    if (frame == kNoRemedyWindow) {
        return windows;
    }
    m_ports.m_windowFinder.VisitChildWindows(frame, [&](RemedyWindow window) {
        // Only the first 99 bytes of a title are searched. A name of 10 bytes that begins at
        // offset 95 would end at offset 104 and is not found.
        const std::string title =
            m_ports.m_windowFinder.GetWindowTitle(window).substr(0, kTitleLength);
        if (!title.empty() && Contains(title, name)) {
            windows.push_back(window);
        }
        return true;
    });
    return windows;
}

RemedyWindow CRemedyAutomation::FindFormWindow(const std::string& name) {
    const std::vector<RemedyWindow> windows = FormWindows(name);
    // Overwritten by a failed search too, so FormWindow() then gives kNoRemedyWindow and not the
    // window of an earlier search.
    m_hFormWindow = windows.empty() ? kNoRemedyWindow : windows.back();
    return m_hFormWindow;
}

bool CRemedyAutomation::ActivateFormWindow(RemedyWindow frame, RemedyWindow window) {
    const RemedyWindow area = m_ports.m_windowFinder.FindFormArea(frame);
    if (area == kNoRemedyWindow) {
        return false;
    }
    m_ports.m_formWindows.ActivateFormWindow(area, window);
    return true;
}

bool CRemedyAutomation::ActivateLastFormWindow(IRemedyApplication& application,
                                               const std::string& wanted,
                                               std::unique_ptr<IRemedyForm>& form,
                                               std::string& name) {
    form.reset();
    const RemedyWindow frame = m_ports.m_windowFinder.FindFrameWindow();
    const RemedyWindow window = FindFormWindow(wanted);
    if (window == kNoRemedyWindow) {
        return false;
    }
    // The result is not needed: without a form area nothing is activated, and the callers judge
    // whichever form is active by its name.
    ActivateFormWindow(frame, window);
    if (Failed(application.GetActiveForm(form)) || !form) {
        form.reset();
        return false;
    }
    form->GetName(name);
    return true;
}

// Each attempt lists the windows afresh. A wrong active form costs one of the 20 attempts, while a
// missing window or active form ends the search at once.
bool CRemedyAutomation::FindAndActivateForm(IRemedyApplication& application,
                                            std::unique_ptr<IRemedyForm>& form) {
    const std::string& wanted = Settings().m_strForm;
    for (int attempt = 0; attempt < kSearchAttempts; ++attempt) {
        std::string name;
        if (!ActivateLastFormWindow(application, wanted, form, name)) {
            return false;
        }
        if (Contains(name, wanted)) {
            return true;
        }
    }
    form.reset();
    return false;
}

bool CRemedyAutomation::FindOpenRecord(IRemedyApplication& application, const std::string& entryId,
                                       std::unique_ptr<IRemedyForm>& form) {
    const std::string& wanted = Settings().m_strForm;
    for (int attempt = 0; attempt < kSearchAttempts; ++attempt) {
        std::string name;
        if (!ActivateLastFormWindow(application, wanted, form, name)) {
            return false;
        }
        if (wanted.empty()) {
            form.reset();
            return false;
        }
        if (!Contains(name, wanted)) {
            continue;
        }
        std::unique_ptr<IRemedyField> field;
        const ComResult got = form->GetFieldByNumber(1, field);
        if (Failed(got) || !field) {
            AppendLog("FindOpenRecord.RemedyForm->GetField(EntryID) error: 0x" +
                      HexCode(Failed(got) ? got : kComNoInterface));
            continue;
        }
        std::string value;
        const ComResult read = field->GetValue(value);
        if (Failed(read)) {
            AppendLog("FindOpenRecord.RemedyForm->get_Value(EntryID) error: 0x" + HexCode(read));
            AppendLog(ComErrorText(read));
            value.clear();
        }
        if (value == entryId) {
            return true;
        }
    }
    form.reset();
    return false;
}

// The form object decides the result, not the code: a failure code that comes with a form is
// logged and the form is still used. LoadFormByEntryId is stricter and drops the form on a failure
// code.
bool CRemedyAutomation::OpenNewForm(const CRemedySession& session,
                                    std::unique_ptr<IRemedyForm>& form) {
    form.reset();
    if (!session.m_spApplication) {
        return false;
    }
    const CPopSettings& settings = Settings();
    const ComResult code =
        session.m_spApplication->OpenForm(session.m_nLoginHandle, settings.m_strRemedyServer,
                                          settings.m_strForm, settings.m_nPopFormOpenMode, 1, form);
    if (form && Failed(code)) {
        AppendLog("RemedyForm->OpenForm error: 0x" + HexCode(code));
    }
    if (!form) {
        AppendLog("Failed to load a Remedy form.  Aborting load");
    }
    return form != nullptr;
}

bool CRemedyAutomation::LoadFormByEntryId(const CRemedySession& session, const std::string& entryId,
                                          std::unique_ptr<IRemedyForm>& form) {
    form.reset();
    if (!session.m_spApplication || entryId.empty()) {
        return false;
    }
    const CPopSettings& settings = Settings();
    const ComResult code =
        session.m_spApplication->LoadForm(session.m_nLoginHandle, settings.m_strRemedyServer,
                                          settings.m_strForm, entryId, 4, 1, form);
    if (Failed(code)) {
        AppendLog("RemedyApp->LoadForm error: 0x" + HexCode(code));
        form.reset();
        return false;
    }
    if (!form) {
        AppendLog("Failed to load a Remedy form.  Aborting load");
    }
    return form != nullptr;
}

void CRemedyAutomation::WriteField(IRemedyForm* form, const std::string& fieldId,
                                   const std::string& value, bool append) {
    if (fieldId.empty() || form == nullptr || value.empty()) {
        return;
    }
    std::unique_ptr<IRemedyField> field;
    const ComResult got = form->GetField(fieldId, field);
    if (Failed(got) || !field) {
        AppendLog("RemedyForm->GetField(" + fieldId + ") error: 0x" +
                  HexCode(Failed(got) ? got : kComNoInterface));
        return;
    }
    std::string text = value;
    if (append) {
        std::string old;
        if (Succeeded(field->GetValue(old)) && !old.empty()) {
            text = old + ";" + value;
        }
    }
    const ComResult put = field->PutValue(text);
    if (Failed(put)) {
        AppendLog("RemedyForm->put_Value() error: 0x" + HexCode(put));
    }
}

void CRemedyAutomation::SetFieldValue(IRemedyForm& form, const std::string& fieldId,
                                      const std::string& value) {
    std::unique_ptr<IRemedyField> field;
    const ComResult got = form.GetField(fieldId, field);
    if (Failed(got) || !field) {
        AppendLog("RemedyForm->GetField() error: 0x" +
                  HexCode(Failed(got) ? got : kComNoInterface));
        return;
    }
    const ComResult put = field->PutValue(value);
    if (Failed(put)) {
        AppendLog("RemedyForm->put_Value() error: 0x" + HexCode(put));
        AppendLog(ComErrorText(put));
    }
}

void CRemedyAutomation::SetStatusField(IRemedyForm& form, int number) {
    std::unique_ptr<IRemedyField> field;
    const ComResult got = form.GetField("Status", field);
    if (Failed(got) || !field) {
        AppendLog("RemedyForm->GetField(Status) error: 0x" +
                  HexCode(Failed(got) ? got : kComNoInterface));
        return;
    }
    const ComResult put = field->PutValue(std::to_string(number));
    if (Failed(put)) {
        AppendLog("RemedyForm->put_Value(Status) error: 0x" + HexCode(put));
        AppendLog(ComErrorText(put));
    }
}

void CRemedyAutomation::BringToForeground(RemedyWindow window) {
    IRemedyForeground& foreground = m_ports.m_foreground;
    if (foreground.GetForegroundWindow() == window) {
        return;
    }
    // The desktop here needs no input attaching between threads.
    foreground.SetForegroundWindow(window);
    // Restoring is kept for a minimised window; another one is shown as it is, so its size and
    // position are not changed.
    foreground.ShowWindow(window, foreground.IsMinimised(window) ? IRemedyForeground::ShowRestore
                                                                 : IRemedyForeground::ShowAsIs);
}

}  // namespace kova
