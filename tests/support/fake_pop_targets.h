// Recording fakes of the pop targets, the softphone's event sink and the pop configuration as
// the event handling sees them. Each records its calls with their arguments, in order, also
// into an optional journal shared between fakes; a hook may run inside any call, as a modal
// pop lets other messages through.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "telephony/pop_configuration_port.h"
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
    // Records the record's eleven values in its order, an absent one as "".
    int PostToRemedy(const CPopCall& call) override;
    int PostCallInfoThick(const std::string& line) override;
    void ForgetEntryId() override;
};

class FakeWebPop : public IWebPop, public FakeCallRecorder {
  public:
    using FakeCallRecorder::FakeCallRecorder;
    // Records the nine values the web form takes: state, DN, call id, caller, called, time,
    // user data, agent id, digits.
    void PostToRemedyThin(const CPopCall& call) override;
    void SetThinClientStaging() override;
    void ResetForNextEvent() override;
    void ResetForUnregistered() override;
    void ChangeUser() override;
    void StopPop() override;
};

class FakePopWindow : public IPopWindow, public FakeCallRecorder {
  public:
    using FakeCallRecorder::FakeCallRecorder;
    // Records the record's eleven values in its order, an absent one as kAbsent.
    void SetCall(const CPopCall& call) override;
    void SetText(const std::string& text) override;
    void Show() override;
    void Hide() override;

    static constexpr const char* kAbsent = "(absent)";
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
