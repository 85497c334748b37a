// CRemedyPop: the full screen pop into the desktop help-desk client (client type Thick) and
// the call-information post of an ended call, with the entry id saved for the current call.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "pop/pop_slots.h"
#include "pop/remedy_automation.h"
#include "telephony/call_list.h"
#include "telephony/pop_targets.h"

namespace kova {

class CRemedyPop : public IRemedyPop {
  public:
    // Rounds of closing earlier forms before a window that will not close stops the loop.
    static constexpr int kCloseRounds = 20;

    // calls is the main window's call list: a pop looks at how many calls there are.
    CRemedyPop(CRemedyUserPorts ports, INoticeWindow& notices, IMainLoop& mainLoop,
               ILoginDialog& loginDialog, const CPopConfiguration& configuration,
               const CLineState& lineState, const CCallList& calls);

    int PostToRemedy(const CPopCall& received) override;
    int PostCallInfoThick(const std::string& line) override;
    void ForgetEntryId() override { m_strEntryId.clear(); }

    const std::string& EntryId() const { return m_strEntryId; }

  private:
    // The log lines of the active-form rules, which differ between the two pops.
    struct CChoiceTexts {
        const char* m_pszActiveIsConfigured;
        const char* m_pszLoadByEntryId;
        const char* m_pszOpenNew;
        const char* m_pszOtherFormSearch;
        const char* m_pszOtherFormOpenNew;
    };
    static const CChoiceTexts kPopTexts;
    static const CChoiceTexts kCallInfoTexts;

    // Attach and the login-state question: kComOk, or the pop's result.
    ComResult Attach(CRemedySession& session);
    // -1 when the form area vanished, else 0.
    int CloseEarlierForms(CRemedySession& session, const std::string& timeStamp);
    void ChooseFromActive(const CRemedySession& session, bool stealth, const CChoiceTexts& texts,
                          std::unique_ptr<IRemedyForm>& form, RemedyWindow& remembered);
    void SaveForm(const CRemedySession& session, IRemedyForm& form);
    // The entry id the form shows in its field 1 (empty for an unsaved form); nothing when it
    // cannot be read.
    static std::optional<std::string> EntryIdShown(IRemedyForm& form);
    // The window of the form just saved, none when it cannot be told apart.
    RemedyWindow SavedFormWindow(IRemedyForm& form);
    void RestoreActive(RemedyWindow remembered);
    // Both pops need the server's and the form's names; a missing one is logged.
    static bool NamesServerAndForm(const CPopSettings& settings);
    // The end of a pop that wrote its form: saved where the settings ask, the form and the
    // session let go before the window active before the pop comes back. The pop's result, 0.
    int FinishPop(CRemedySession& session, std::unique_ptr<IRemedyForm>& form,
                  RemedyWindow remembered);
    // Whatever a pop throws is logged, and the window active before it comes back; 0.
    int AfterUnexpected(RemedyWindow remembered);
    RemedyWindow FormArea();

    CRemedyAutomation m_automation;
    const CCallList& m_calls;
    std::string m_strEntryId;
};

}  // namespace kova
