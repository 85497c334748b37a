// Recording fakes of the pop targets, the softphone's event sink and the pop configuration as
// the event handling sees them. Each records its calls with their arguments, in order, also
// into an optional journal shared between fakes; a hook may run inside any call, as a modal
// pop lets other messages through.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "telephony/pop_configuration.h"
#include "telephony/pop_targets.h"

namespace kova::test {

struct RecordedCall {
    std::string m_strName;            // the method's name
    std::vector<std::string> m_args;  // texts as given, numbers in decimal

    friend bool operator==(const RecordedCall&, const RecordedCall&) = default;
};

// The calls of several fakes in the order they came.
using CallJournal = std::vector<RecordedCall>;

class FakeCallRecorder {
  public:
    explicit FakeCallRecorder(CallJournal* journal = nullptr) : m_pJournal(journal) {}

    const std::vector<RecordedCall>& Calls() const { return m_calls; }
    // The calls of one method, in order.
    std::vector<RecordedCall> CallsOf(const std::string& name) const;
    void ClearCalls() { m_calls.clear(); }

    // Runs inside every later call of that method, after it was recorded.
    void SetHook(const std::string& name, std::function<void()> hook);

  protected:
    void Record(const std::string& name, std::vector<std::string> args);

  private:
    CallJournal* m_pJournal;
    std::vector<RecordedCall> m_calls;
    std::map<std::string, std::function<void()>> m_hooks;
};

class FakeRemedyPop : public IRemedyPop, public FakeCallRecorder {
  public:
    using FakeCallRecorder::FakeCallRecorder;
    int PostToRemedy(int state, const std::string& dn, const std::string& callId,
                     const std::string& callerId, const std::string& calledId,
                     const std::string& timeStamp, const std::string& userData,
                     const std::string& agentId, int role, const std::string& digits,
                     const std::string& nwCallId) override;
    int PostCallInfoThick(const std::string& line) override;
    void ForgetEntryId() override;
};

class FakeWebPop : public IWebPop, public FakeCallRecorder {
  public:
    using FakeCallRecorder::FakeCallRecorder;
    void PostToRemedyThin(int state, const std::string& dn, const std::string& callId,
                          const std::string& callerId, const std::string& calledId,
                          const std::string& timeStamp, const std::string& userData,
                          const std::string& agentId, const std::string& digits) override;
    void SetThinClientStaging() override;
    void ResetForNextEvent() override;
    void ResetForUnregistered() override;
    void ChangeUser() override;
};

class FakePopWindow : public IPopWindow, public FakeCallRecorder {
  public:
    using FakeCallRecorder::FakeCallRecorder;
    void SetState(int minipopState) override;
    void SetCallId(const std::string& text) override;
    void SetCallerId(const std::string& text) override;
    void SetCalledId(const std::string& text) override;
    void SetTimeStamp(const std::string& text) override;
    void SetUserData(const std::string& text) override;
    void SetAgentId(const std::string& text) override;
    void SetDigits(const std::string& text) override;
    void SetRole(int role) override;
    void SetNWCallId(const std::string& text) override;
    void SetText(const std::string& text) override;
    void Show() override;
    void Hide() override;
};

// Records AddEvent as ("AddEvent", {kind, event type, connection id}) and keeps the messages.
class FakeSoftphoneEvents : public ISoftphoneEventSink, public FakeCallRecorder {
  public:
    using FakeCallRecorder::FakeCallRecorder;
    void SetOpen(bool open) { m_bOpen = open; }
    bool IsSoftphoneOpen() const override { return m_bOpen; }
    void AddEvent(const CCtiMessage& message) override;
    const std::vector<CCtiMessage>& Messages() const { return m_messages; }

  private:
    bool m_bOpen = false;
    std::vector<CCtiMessage> m_messages;
};

// Answers with the gates and types set on it; records the private-data texts.
class FakePopConfiguration : public IPopConfiguration, public FakeCallRecorder {
  public:
    using FakeCallRecorder::FakeCallRecorder;
    void SetGates(const CPopGates& gates) { m_gates = gates; }
    void SetClientType(ClientType type) { m_clientType = type; }
    void SetPopType(PopType type) { m_popType = type; }

    CPopGates Gates() const override { return m_gates; }
    ClientType GetClientType() const override { return m_clientType; }
    PopType GetPopType() const override { return m_popType; }
    void OnPrivateData(const std::string& text) override;

  private:
    CPopGates m_gates;
    ClientType m_clientType = ClientThick;
    PopType m_popType = FullPop;
};

}  // namespace kova::test
