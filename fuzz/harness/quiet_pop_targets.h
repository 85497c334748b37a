// Pop targets, softphone event list and pop configuration for the event-handling fuzz target:
// they record nothing (a run handles millions of messages) and check what they are handed.
#pragma once

#include <string>

#include "harness/fuzz_check.h"
#include "telephony/pop_configuration_port.h"
#include "telephony/pop_targets.h"

namespace kova::fuzz {

// Both ends count as pop states. The test is a plain range, so it relies on the pop states being
// numbered without a gap from PopAlerting to PopInitiated.
inline bool IsPopState(int state) {
    return state >= PopAlerting && state <= PopInitiated;
}

class QuietRemedyPop : public IRemedyPop {
  public:
    // The state is checked before the fixed 0 is returned; a bad one aborts instead of throwing,
    // so no catch block in the calling code can hide it.
    int PostToRemedy(const CPopCall& call) override {
        Check(IsPopState(call.m_nState));
        return 0;
    }
    int PostCallInfoThick(const std::string&) override { return 0; }
    void ForgetEntryId() override {}
};

class QuietWebPop : public IWebPop {
  public:
    void PostToRemedyThin(const CPopCall& call) override { Check(IsPopState(call.m_nState)); }
    void SetThinClientStaging() override {}
    void ResetForNextEvent() override {}
    void ResetForUnregistered() override {}
    void ChangeUser() override {}
    void StopPop() override {}
};

// The minipop's state is 0, 1 or 2.
class QuietPopWindow : public IPopWindow {
  public:
    // This range is written out in numbers, apart from IsPopState: 2 passes, while 3 or -1 ends
    // the run.
    void SetCall(const CPopCall& call) override { Check(call.m_nState >= 0 && call.m_nState <= 2); }
    void SetText(const std::string&) override {}
    void Show() override {}
    void Hide() override {}
};

class QuietSoftphoneEvents : public ISoftphoneEventSink {
  public:
    // The answer is constant, so a caller that asks first always takes its path for an open
    // softphone.
    bool IsSoftphoneOpen() const override { return true; }
    void AddEvent(const CCtiMessage&) override {}
};

// The gates, client type and pop type are copied in at construction and never change afterwards;
// private data is ignored, so no message can alter them during a run.
class QuietPopConfiguration : public IPopConfiguration {
  public:
    QuietPopConfiguration(const CPopGates& gates, ClientType clientType, PopType popType)
        : m_gates(gates), m_clientType(clientType), m_popType(popType) {}
    CPopGates Gates() const override { return m_gates; }
    ClientType GetClientType() const override { return m_clientType; }
    PopType GetPopType() const override { return m_popType; }
    void OnPrivateData(const std::string&) override {}

  private:
    CPopGates m_gates;
    ClientType m_clientType;
    PopType m_popType;
};

}  // namespace kova::fuzz
