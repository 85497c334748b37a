// CWebPop: the pop into the help desk's web form. It opens the form in the controlled browser
// tab logged in as the agent's A R System user, waits for the form page's second completed
// load, writes the call's values into its fields by script, reads each back, and may tick a
// check box, driven by the browser's events and two one-shot timers.
#pragma once

#include <cstdint>
#include <string>

#include "pop/pop_configuration.h"
#include "ports/browser.h"
#include "ports/dialogs.h"
#include "ports/main_loop.h"
#include "telephony/line_state.h"
#include "telephony/pop_call.h"
#include "telephony/pop_targets.h"

namespace kova {

enum ThinEventStage {
    StageEventNotStarted = 0,
    StageEventStart = 1,
    StageEventWaitToPost = 2,
    StageEventWaitToTick = 3,
};

struct CWebPopPorts {
    CBrowserPorts m_browser;
    IMainLoop& m_mainLoop;
    ILoginDialog& m_loginDialog;
    const CPopConfiguration& m_configuration;
    const CLineState& m_line;  // full logging
    CBrowserLaunch m_launch;   // how the browser is started at a pop that holds none
};

// Main thread only. Everything in the ports outlives it.
class CWebPop : public IWebPop, private IBrowserEvents {
  public:
    // Timers of this object: IDT_THIN_POST and IDT_THIN_TICK, one-shot.
    static constexpr int kPostTimerId = 130;
    static constexpr std::uint32_t kPostTimerMs = 500;
    static constexpr int kTickTimerId = 131;
    static constexpr std::uint32_t kTickTimerMs = 400;
    static constexpr int kMaxRetries = 25;

    explicit CWebPop(const CWebPopPorts& ports);
    // The exit's release: the browser's events stop, the login is wiped.
    ~CWebPop() override;
    CWebPop(const CWebPop&) = delete;
    CWebPop& operator=(const CWebPop&) = delete;

    void PostToRemedyThin(const CPopCall& call) override;
    void SetThinClientStaging() override;
    void ResetForNextEvent() override;
    void ResetForUnregistered() override;
    void ChangeUser() override;
    void StopPop() override;

    ThinEventStage Stage() const { return m_ThinEventstage; }
    int RetryCount() const { return m_nThinRetryCount; }
    bool HoldsBrowser() const { return m_bBrowser; }

    // The posting steps, each true on success. A text that is not valid UTF-8 is written, and
    // compared when read back, as Utf8WithLatin1Fallback reads it.
    bool PostThinData();
    bool JavascriptInsertText(const std::string& fieldId, const std::string& text);
    bool CheckPosted(const std::string& fieldId, const std::string& text);
    bool TickCheckbox(const std::string& groupName);
    // Adopts an open tab of the web server (latch-on); true when it did.
    bool LatchOnBrowser();

  private:
    // Where one pass of the posting left the pop.
    enum class PostOutcome { NothingToPost, Posted, Failed, Retrying, Ended };
    enum class WriteOutcome { Written, NotWritten, PopEnded };
    enum class PageCheck { OurForm, Unreadable, NotOurForm };

    void OnLoadFinished(const std::string& url, bool bTopDocument) override;  // OnDocumentComplete
    void OnGone() override;                                                   // OnQuit

    // The steps of a pop once its pending values are kept.
    void OpenForm();
    bool LaunchBrowser();
    void ReleaseBrowser();
    void OnPostTimer();
    void OnTickTimer();
    bool TickApplies() const;
    PostOutcome PostValues();
    WriteOutcome WriteValue(const std::string& fieldId, const std::string& text);
    // Whether the page is still our form at the web server; when it is not, the pop is dropped.
    PageCheck CheckPage();
    // The pop writes nothing more: its timers stop and no later load restarts it.
    void EndPosting();
    void EndForGoneBrowser();
    void DropForSilentPage();
    // A failure that means the browser is gone lets go of it at once; one that means the page
    // does not answer marks the pop to be dropped.
    void NoteFailure(BrowserFailure failure);
    // After a failed step: ends the pop when the browser is gone or the page does not answer.
    bool EndIfLost();
    bool IsOurForm(const std::string& url) const;
    void SetStage(ThinEventStage stage, const char* logLine);
    // A log line that may hold the login's address: the value of its "pwd" shows as stars.
    static void LogMasked(const std::string& text);
    const CPopSettings& Settings() const { return m_ports.m_configuration.Settings(); }

    CWebPopPorts m_ports;
    bool m_bBrowser = false;        // a tab is controlled: m_spBrowser is not null
    std::string m_strThinUser;      // escaped; memory only
    std::string m_strThinPassword;  // escaped; memory only
    CPopCall m_pending;             // m_nThinPopState and the values PostThinData writes
    ThinEventStage m_ThinEventstage = StageEventNotStarted;
    int m_nThinRetryCount = 0;
    bool m_bFirstPageSeen = false;
    bool m_bPageSilent = false;  // a call of this pop found the page not answering
};

}  // namespace kova
