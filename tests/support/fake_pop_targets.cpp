// Recording fakes of the pop targets and the pop configuration.
#include "support/fake_pop_targets.h"

#include <utility>

namespace kova::test {
namespace {

std::string Num(long long value) {
    return std::to_string(value);
}

}  // namespace

std::vector<RecordedCall> FakeCallRecorder::CallsOf(const std::string& name) const {
    std::vector<RecordedCall> found;
    for (const RecordedCall& call : m_calls) {
        if (call.m_strName == name) {
            found.push_back(call);
        }
    }
    return found;
}

void FakeCallRecorder::SetHook(const std::string& name, std::function<void()> hook) {
    m_hooks[name] = std::move(hook);
}

void FakeCallRecorder::Record(const std::string& name, std::vector<std::string> args) {
    RecordedCall call{name, std::move(args)};
    if (m_pJournal != nullptr) {
        m_pJournal->push_back(call);
    }
    m_calls.push_back(std::move(call));
    // A copy: the hook may replace itself.
    if (const auto hook = m_hooks.find(name); hook != m_hooks.end() && hook->second) {
        const std::function<void()> run = hook->second;
        run();
    }
}

int FakeRemedyPop::PostToRemedy(int state, const std::string& dn, const std::string& callId,
                                const std::string& callerId, const std::string& calledId,
                                const std::string& timeStamp, const std::string& userData,
                                const std::string& agentId, int role, const std::string& digits,
                                const std::string& nwCallId) {
    Record("PostToRemedy", {Num(state), dn, callId, callerId, calledId, timeStamp, userData,
                            agentId, Num(role), digits, nwCallId});
    return 0;
}

int FakeRemedyPop::PostCallInfoThick(const std::string& line) {
    Record("PostCallInfoThick", {line});
    return 0;
}

void FakeRemedyPop::ForgetEntryId() {
    Record("ForgetEntryId", {});
}

void FakeWebPop::PostToRemedyThin(int state, const std::string& dn, const std::string& callId,
                                  const std::string& callerId, const std::string& calledId,
                                  const std::string& timeStamp, const std::string& userData,
                                  const std::string& agentId, const std::string& digits) {
    Record("PostToRemedyThin",
           {Num(state), dn, callId, callerId, calledId, timeStamp, userData, agentId, digits});
}

void FakeWebPop::SetThinClientStaging() {
    Record("SetThinClientStaging", {});
}

void FakeWebPop::ResetForNextEvent() {
    Record("ResetForNextEvent", {});
}

void FakeWebPop::ResetForUnregistered() {
    Record("ResetForUnregistered", {});
}

void FakeWebPop::ChangeUser() {
    Record("ChangeUser", {});
}

void FakePopWindow::SetState(int minipopState) {
    Record("SetState", {Num(minipopState)});
}
void FakePopWindow::SetCallId(const std::string& text) {
    Record("SetCallId", {text});
}
void FakePopWindow::SetCallerId(const std::string& text) {
    Record("SetCallerId", {text});
}
void FakePopWindow::SetCalledId(const std::string& text) {
    Record("SetCalledId", {text});
}
void FakePopWindow::SetTimeStamp(const std::string& text) {
    Record("SetTimeStamp", {text});
}
void FakePopWindow::SetUserData(const std::string& text) {
    Record("SetUserData", {text});
}
void FakePopWindow::SetAgentId(const std::string& text) {
    Record("SetAgentId", {text});
}
void FakePopWindow::SetDigits(const std::string& text) {
    Record("SetDigits", {text});
}
void FakePopWindow::SetRole(int role) {
    Record("SetRole", {Num(role)});
}
void FakePopWindow::SetNWCallId(const std::string& text) {
    Record("SetNWCallId", {text});
}
void FakePopWindow::SetText(const std::string& text) {
    Record("SetText", {text});
}
void FakePopWindow::Show() {
    Record("Show", {});
}
void FakePopWindow::Hide() {
    Record("Hide", {});
}

void FakeSoftphoneEvents::AddEvent(const CCtiMessage& message) {
    m_messages.push_back(message);
    Record("AddEvent",
           {Num(message.m_nKind), Num(message.m_event.m_nType), Num(message.m_event.m_nConnId)});
}

void FakePopConfiguration::OnPrivateData(const std::string& text) {
    Record("OnPrivateData", {text});
}

}  // namespace kova::test
