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
    int PostToRemedy(int state, const std::string& dn, const std::string& callId,
                     const std::string& callerId, const std::string& calledId,
                     const std::string& timeStamp, const std::string& userData,
                     const std::string& agentId, int role, const std::string& digits,
                     const std::string& nwCallId) override;
    int PostCallInfoThick(const std::string& line) override;
    // No form is saved by this target, so there is no entry id to forget.
    void ForgetEntryId() override {}
};

// "Pop to the web client: state ..." for every pop; the resets keep no state here, and Change
// User says that there is no web client's login to empty.
class CLoggedWebPop : public IWebPop {
  public:
    void PostToRemedyThin(int state, const std::string& dn, const std::string& callId,
                          const std::string& callerId, const std::string& calledId,
                          const std::string& timeStamp, const std::string& userData,
                          const std::string& agentId, const std::string& digits) override;
    void SetThinClientStaging() override {}
    void ResetForNextEvent() override {}
    void ResetForUnregistered() override {}
    void ChangeUser() override;
};

// Keeps the values set on it and logs "Pop window: show caller ..." with them on Show, and
// "Pop window: hide" when a shown window is hidden.
class CLoggedPopWindow : public IPopWindow {
  public:
    void SetState(int minipopState) override { m_nState = minipopState; }
    void SetCallId(const std::string& text) override { m_strCallId = text; }
    void SetCallerId(const std::string& text) override { m_strCallerId = text; }
    void SetCalledId(const std::string& text) override { m_strCalledId = text; }
    void SetTimeStamp(const std::string& text) override { m_strTimeStamp = text; }
    void SetUserData(const std::string& text) override { m_strUserData = text; }
    void SetAgentId(const std::string& text) override { m_strAgentId = text; }
    void SetDigits(const std::string& text) override { m_strDigits = text; }
    void SetRole(int role) override { m_nRole = role; }
    void SetNWCallId(const std::string& text) override { m_strNWCallId = text; }
    void SetText(const std::string& text) override { m_strText = text; }
    void Show() override;
    void Hide() override;

  private:
    int m_nState = 0;
    std::string m_strCallId;
    std::string m_strCallerId;
    std::string m_strCalledId;
    std::string m_strTimeStamp;
    std::string m_strUserData;
    std::string m_strAgentId;
    std::string m_strDigits;
    int m_nRole = 0;
    std::string m_strNWCallId;
    std::string m_strText;
    bool m_bShown = false;
};

}  // namespace kova
