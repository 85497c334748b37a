// CWebPop: opening the form in the browser, the browser's events, latch-on and the resets.
#include "pop/web_pop.h"

#include <exception>

#include "foundation/ascii_text.h"
#include "foundation/diagnostic_log.h"
#include "foundation/wipe_secret.h"
#include "pop/com_error_text.h"
#include "pop/login_name.h"
#include "pop/web_pop_url.h"

namespace kova {

// Shows a pop's form in the browser and waits for the page to be ready for the call's data.
// PostToRemedyThin keeps the call and the login, and OpenForm builds the address and sends a
// latched, held or newly launched browser to it. The browser's events then come back through
// OnLoadFinished, which picks out the form's own page and starts the post timer. m_bBrowser tells
// whether a browser is held and subscribed to, and the reset methods prepare the stage, retry
// count and first-page flag for the next event.
CWebPop::CWebPop(const CWebPopPorts& ports) : m_ports(ports) {}

CWebPop::~CWebPop() {
    // The loop outlives this object: no timer of ours may fire after it.
    m_ports.m_mainLoop.KillTimer(this, kPostTimerId);
    m_ports.m_mainLoop.KillTimer(this, kTickTimerId);
    // Ends the subscription as well, so that no browser event reaches a destroyed object.
    ReleaseBrowser();
    WipeSecret(m_strThinUser);
    WipeSecret(m_strThinPassword);
}

// The call is stored before the form is opened because OnLoadFinished reads its state later.
// Exceptions end here with a log line and do not reach the caller.
void CWebPop::PostToRemedyThin(const CPopCall& call) {
    try {
        m_pending = call;
        if (m_strThinUser.empty()) {
            std::optional<CUserLogin> login = m_ports.m_loginDialog.RunUserLogin(LoginUserName());
            if (login) {
                // Kept in escaped form, ready for the address, and reused by later pops, so the
                // dialog appears only while no user name is held.
                m_strThinUser = EscapeForUrl(login->m_strUser);
                m_strThinPassword = EscapeForUrl(login->m_strPassword);
                WipeSecret(login->m_strUser);
                WipeSecret(login->m_strPassword);
            }
        }
        OpenForm();
    } catch (const std::exception&) {
        AppendLog("CMainDlg::PostToRemedyThin. Remedy Thin unexpected ... try error");
    } catch (...) {
        AppendLog("CMainDlg::PostToRemedyThin. Remedy Thin unexpected ... try error");
    }
}

void CWebPop::OpenForm() {
    const CPopSettings& settings = Settings();
    CViewFormUrlParts parts{settings.m_strWebServer, settings.m_strRemedyServer,
                            settings.m_strForm,      m_strThinUser,
                            m_strThinPassword,       settings.m_strContext,
                            settings.m_strWebView,   settings.m_nPopFormOpenMode};
    std::string refusal;
    std::optional<std::string> url = BuildViewFormUrl(parts, &refusal);
    // From here on the address is what may carry the login, so the ways out below wipe it once it
    // has been used or given up.
    WipeSecret(parts.m_strUser);
    WipeSecret(parts.m_strPassword);
    if (!url) {
        LogMasked("CMainDlg.PostToRemedyThin. The form is not opened: " + refusal);
        return;
    }
    if (url->size() > kMaxViewFormUrlLength) {
        AppendLog("CMainDlg.PostToRemedyThin. The form's address is longer than " +
                  std::to_string(kMaxViewFormUrlLength) + " characters; it is not opened");
        WipeSecret(*url);
        return;
    }
    // Latching on is tried only when a browser is already held. Its result is ignored, as the
    // navigation goes ahead either way.
    if (settings.m_bLatchOn && m_bBrowser) {
        LatchOnBrowser();
    }
    if (!m_bBrowser && !LaunchBrowser()) {
        WipeSecret(*url);
        return;
    }
    const CBrowserStatus navigated = m_ports.m_browser.m_page.Navigate(*url);
    WipeSecret(*url);
    if (!navigated.Ok()) {
        LogMasked("CMainDlg.PostToRemedyThin. " + navigated.m_strError);
        ReleaseBrowser();
        // A fresh, empty window; this pop's data is not posted.
        if (m_ports.m_browser.m_browser.Launch(m_ports.m_launch).Ok()) {
            m_bBrowser = true;
            m_ports.m_browser.m_browser.Subscribe(this);
        }
    }
    // False here when the navigation failed and the second launch failed too; there is then no
    // page to bring forward.
    if (m_bBrowser) {
        m_ports.m_browser.m_page.BringToFront();
    }
}

bool CWebPop::LaunchBrowser() {
    const CBrowserStatus launched = m_ports.m_browser.m_browser.Launch(m_ports.m_launch);
    if (!launched.Ok()) {
        LogMasked("CMainDlg.PostToRemedyThin. " + launched.m_strError);
        return false;
    }
    // Set only after a successful launch, so that ReleaseBrowser unsubscribes and releases just
    // what was really started.
    m_bBrowser = true;
    m_ports.m_browser.m_browser.Subscribe(this);
    return true;
}

void CWebPop::ReleaseBrowser() {
    if (m_bBrowser) {
        // Unsubscribing comes first, so that letting go of the browser cannot call back into this
        // object. The flag makes a second call harmless, as when the destructor follows OnGone.
        m_ports.m_browser.m_browser.Subscribe(nullptr);
        m_ports.m_browser.m_browser.Release();
        m_bBrowser = false;
    }
}

bool CWebPop::LatchOnBrowser() {
    const CBrowserResult<std::vector<CBrowserTab>> tabs = m_ports.m_browser.m_browser.ListTabs();
    if (!tabs.Ok()) {
        return false;
    }
    const std::string& webServer = Settings().m_strWebServer;
    for (const CBrowserTab& tab : *tabs.m_value) {
        const std::string& url = tab.m_strUrl;
        const std::string scheme = LowerAsciiText(url.substr(0, 4));
        if (url.size() < 4 || scheme == "file" || url.find(webServer) == std::string::npos) {
            continue;
        }
        // The adopted tab's events come to us as the launched one's did.
        if (m_ports.m_browser.m_browser.Adopt(tab.m_strId).Ok()) {
            return true;
        }
    }
    return false;
}

void CWebPop::OnLoadFinished(const std::string& loadedUrl, bool bTopDocument) {
    if (loadedUrl.find("username") != std::string::npos) {
        AppendLog("CMainDlg::OnDocumentComplete, ignore initial login of user");
        return;
    }
    LogMasked("CMainDlg::OnDocumentComplete URL: " + StarPassword(UnescapeFirstForLog(loadedUrl)));
    if (!IsOurForm(loadedUrl)) {
        AppendLog("CMainDlg::OnDocumentComplete - this is NOT our Remedy form");
        return;
    }
    AppendLog("CMainDlg::OnDocumentComplete - this is our Remedy form");
    // Frames of the page are not the form's document. A pop whose posting ended, or that
    // never started, is not posted again by a later load: it writes and ticks once.
    const bool bWaiting =
        m_ThinEventstage == StageEventStart || m_ThinEventstage == StageEventWaitToPost;
    if (!m_bBrowser || !bTopDocument || !bWaiting ||
        (m_pending.m_nState != PopAlerting && m_pending.m_nState != PopConnected)) {
        return;
    }
    if (!m_bFirstPageSeen) {
        m_bFirstPageSeen = true;
        AppendLog("CMainDlg::OnDocumentComplete - ignoring first page download event");
        return;
    }
    SetStage(StageEventWaitToPost,
             "CMainDlg::OnDocumentComplete ThinEventstage set to StageEventWaitToPost");
    m_ports.m_mainLoop.StartTimer(this, kPostTimerId, kPostTimerMs, [this] { OnPostTimer(); });
}

// The web server must be the page's host; the form name may stand in the address escaped,
// as a browser writes a space in a path ("%20"), so it is looked for in the decoded address.
bool CWebPop::IsOurForm(const std::string& url) const {
    const CPopSettings& settings = Settings();
    // An empty name would be found in every address, so without both settings no page counts as
    // the form.
    if (settings.m_strWebServer.empty() || settings.m_strForm.empty()) {
        return false;
    }
    if (!IsWebServer(UrlAuthority(url), settings.m_strWebServer)) {
        return false;
    }
    const std::string shown = UnescapeFirstForLog(url);
    // A form named "Help Desk" is found in an address containing "Help%20Desk" through the decoded
    // text.
    return shown.find(settings.m_strForm) != std::string::npos ||
           PercentDecode(url).find(settings.m_strForm) != std::string::npos;
}

void CWebPop::OnGone() {
    ReleaseBrowser();
    EndPosting();
    AppendLog("User has quit Internet Explorer");
}

void CWebPop::SetThinClientStaging() {
    if (m_ports.m_configuration.GetClientType() != ClientThin) {
        return;
    }
    m_nThinRetryCount = 0;
    SetStage(StageEventStart,
             "CMainDlg::SetThinClientStaging ThinEventstage set to StageEventStart");
}

void CWebPop::ResetForNextEvent() {
    // The count restarts with this event, so the pop that counted must stop with it.
    EndPosting();
    m_nThinRetryCount = 0;
    m_bFirstPageSeen = false;
    m_bPageSilent = false;
}

void CWebPop::ResetForUnregistered() {
    EndPosting();
    ReleaseBrowser();
    m_ThinEventstage = StageEventNotStarted;
    m_nThinRetryCount = 0;
}

void CWebPop::StopPop() {
    EndPosting();
    m_ThinEventstage = StageEventNotStarted;
}

void CWebPop::EndPosting() {
    m_ports.m_mainLoop.KillTimer(this, kPostTimerId);
    m_ports.m_mainLoop.KillTimer(this, kTickTimerId);
    if (m_ThinEventstage == StageEventWaitToPost || m_ThinEventstage == StageEventWaitToTick) {
        m_ThinEventstage = StageEventNotStarted;
    }
}

// The user name is what PostToRemedyThin tests before it shows the login dialog. The browser
// already open is left alone.
void CWebPop::ChangeUser() {
    WipeSecret(m_strThinUser);
    WipeSecret(m_strThinPassword);
}

void CWebPop::SetStage(ThinEventStage stage, const char* logLine) {
    m_ThinEventstage = stage;
    AppendLog(logLine);
}

void CWebPop::LogMasked(const std::string& text) {
    AppendLog(LineBreaksBlanked(StarPassword(text)));
}

}  // namespace kova
