// CRemedyAutomation: the program's operations over the desktop help-desk client's port:
// attaching and logging in, finding, activating, opening and loading forms, writing fields and
// bringing the client to the front. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pop/pop_configuration.h"
#include "ports/dialogs.h"
#include "ports/main_loop.h"
#include "ports/notice_window.h"
#include "ports/remedy_user.h"
#include "telephony/line_state.h"

namespace kova {

// What one pop holds of the desktop client: the application object and the login handle
// (0 when the pop found a running instance). Dropping it releases the application.
struct CRemedySession {
    std::unique_ptr<IRemedyApplication> m_spApplication;
    std::int32_t m_nLoginHandle = 0;
};

class CRemedyAutomation {
  public:
    // While it lives, Settings() gives the pop configuration as it was when it began, so that
    // a configuration arriving while one of the pop's boxes is open does not change the pop
    // half-way. Snapshots nest, as pops entered again from inside a box do.
    class CSettingsSnapshot {
      public:
        explicit CSettingsSnapshot(CRemedyAutomation& automation);
        ~CSettingsSnapshot();
        CSettingsSnapshot(const CSettingsSnapshot&) = delete;
        CSettingsSnapshot& operator=(const CSettingsSnapshot&) = delete;

      private:
        CRemedyAutomation& m_automation;
        const CPopSettings m_settings;
        const CPopSettings* m_pPrevious;
    };

    static constexpr std::uint32_t kNoticeTimeLimit = 10000;  // ms
    // How often the form searches try before they give up.
    static constexpr int kSearchAttempts = 20;

    // The notices count down on mainLoop's timers.
    CRemedyAutomation(CRemedyUserPorts ports, INoticeWindow& notices, IMainLoop& mainLoop,
                      ILoginDialog& loginDialog, const CPopConfiguration& configuration,
                      const CLineState& lineState);

    // kComOk with the session, or kComFail / kComNoInterface after the notices and log lines.
    ComResult AttachRemedyUser(CRemedySession& session);

    bool ActiveFormIsConfigured(IRemedyApplication& application,
                                std::unique_ptr<IRemedyForm>& form);
    // The frame's windows whose titles contain name, in visiting order (none without a frame).
    std::vector<RemedyWindow> FormWindows(const std::string& name);
    // The last form window whose title contains name; also kept in m_hFormWindow.
    RemedyWindow FindFormWindow(const std::string& name);
    bool ActivateFormWindow(RemedyWindow frame, RemedyWindow window);
    bool FindAndActivateForm(IRemedyApplication& application, std::unique_ptr<IRemedyForm>& form);
    bool FindOpenRecord(IRemedyApplication& application, const std::string& entryId,
                        std::unique_ptr<IRemedyForm>& form);
    bool OpenNewForm(const CRemedySession& session, std::unique_ptr<IRemedyForm>& form);
    bool LoadFormByEntryId(const CRemedySession& session, const std::string& entryId,
                           std::unique_ptr<IRemedyForm>& form);

    void WriteField(IRemedyForm* form, const std::string& fieldId, const std::string& value,
                    bool append);
    void SetFieldValue(IRemedyForm& form, const std::string& fieldId, const std::string& value);
    void SetStatusField(IRemedyForm& form, int number);
    void BringToForeground(RemedyWindow window);

    // A self-closing notice owned by the main window.
    void ShowNotice(const std::string& caption, const std::string& text,
                    std::uint32_t timeLimit = kNoticeTimeLimit);
    // Only while the logging level is "Full".
    void LogFull(const std::string& text) const;

    RemedyWindow FormWindow() const { return m_hFormWindow; }
    // The innermost snapshot's settings; the configuration's own outside every snapshot.
    const CPopSettings& Settings() const {
        return m_pSnapshot != nullptr ? *m_pSnapshot : m_configuration.Settings();
    }
    const CRemedyUserPorts& Ports() const { return m_ports; }
    INoticeWindow& Notices() { return m_notices; }

  private:
    ComResult LoginLoop(CRemedySession& session);
    // One attempt of the two form searches: activate the last window whose title names the
    // wanted form and hand over the active form with its name; false when there is no such
    // window or no active form.
    bool ActivateLastFormWindow(IRemedyApplication& application, const std::string& wanted,
                                std::unique_ptr<IRemedyForm>& form, std::string& name);

    CRemedyUserPorts m_ports;
    INoticeWindow& m_notices;
    IMainLoop& m_mainLoop;
    ILoginDialog& m_loginDialog;
    const CPopConfiguration& m_configuration;
    const CLineState& m_lineState;
    RemedyWindow m_hFormWindow = kNoRemedyWindow;
    const CPopSettings* m_pSnapshot = nullptr;
};

}  // namespace kova
