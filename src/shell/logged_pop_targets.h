// The interim pop targets: until the Remedy User, web client and pop window pops are built,
// each request is written to the diagnostic log as one line with its arguments, so that what
// the event handling decided can be seen.
#pragma once

#include <string>

#include "telephony/pop_targets.h"

namespace kova {

// "Pop to Remedy User: state ... " for every pop; "Post call information to Remedy User: ...".
class CLoggedRemedyPop : public IRemedyPop {
  public:
    int PostToRemedy(const CPopCall& call) override;
    int PostCallInfoThick(const std::string& line) override;
    // No form is saved by this target, so there is no entry id to forget.
    void ForgetEntryId() override {}
};

// "Pop to the web client: state ..." for every pop; the resets keep no state here, and Change
// User says that there is no web client's login to empty.
class CLoggedWebPop : public IWebPop {
  public:
    void PostToRemedyThin(const CPopCall& call) override;
    void SetThinClientStaging() override {}
    void ResetForNextEvent() override {}
    void ResetForUnregistered() override {}
    void ChangeUser() override;
};

// Keeps the values set on it and logs "Pop window: show caller ..." with them on Show, and
// "Pop window: hide" when a shown window is hidden.
class CLoggedPopWindow : public IPopWindow {
  public:
    void SetCall(const CPopCall& call) override;
    void SetText(const std::string& text) override { m_strText = text; }
    void Show() override;
    void Hide() override;

  private:
    CPopCall m_call;
    std::string m_strText;
    bool m_bShown = false;
};

}  // namespace kova
