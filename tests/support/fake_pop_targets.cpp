// Recording fakes of the pop targets and the pop configuration.
#include "support/fake_pop_targets.h"

#include <utility>

namespace kova::test {
namespace {

// Widening to long long gives the numeric fields one decimal form, which tests compare as text.
std::string Num(long long value) {
    return std::to_string(value);
}

}  // namespace

// Returns copies, so the result stays valid when later calls are recorded or ClearCalls empties
// the list.
std::vector<RecordedCall> FakeCallRecorder::CallsOf(const std::string& name) const {
    std::vector<RecordedCall> found;
    for (const RecordedCall& call : m_calls) {
        if (call.m_strName == name) {
            found.push_back(call);
        }
    }
    return found;
}

// Keeps one hook per method name: a second one replaces the first, and an empty function turns it
// off, as Record skips empty hooks.
void FakeCallRecorder::SetHook(const std::string& name, std::function<void()> hook) {
    m_hooks[name] = std::move(hook);
}

// Stores the call in the journal and the fake's own list before running the hook, so calls made
// from inside the hook come after this one in both.
void FakeCallRecorder::Record(const std::string& name, std::vector<std::string> args) {
    RecordedCall call{name, std::move(args)};
    // The journal takes its copy first, because the push into m_calls below moves the call away.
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

// An absent optional and one holding an empty text are recorded alike here; FakePopWindow::SetCall
// keeps the two apart.
int FakeRemedyPop::PostToRemedy(const CPopCall& call) {
    Record("PostToRemedy",
           {Num(call.m_nState), call.m_strDN, call.m_strCallId, call.m_strCallerId,
            call.m_strCalledId, call.m_strTimeStamp, call.m_strUserData, call.m_strAgentId,
            Num(call.m_nRole), call.m_strDigits.value_or(""), call.m_strNWCallId.value_or("")});
    return 0;
}

int FakeRemedyPop::PostCallInfoThick(const std::string& line) {
    Record("PostCallInfoThick", {line});
    return 0;
}

void FakeRemedyPop::ForgetEntryId() {
    Record("ForgetEntryId", {});
}

// Role and NW call id are left out, so a test cannot check them through this record.
void FakeWebPop::PostToRemedyThin(const CPopCall& call) {
    Record("PostToRemedyThin",
           {Num(call.m_nState), call.m_strDN, call.m_strCallId, call.m_strCallerId,
            call.m_strCalledId, call.m_strTimeStamp, call.m_strUserData, call.m_strAgentId,
            call.m_strDigits.value_or("")});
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

void FakeWebPop::StopPop() {
    Record("StopPop", {});
}

// kAbsent stands in for a missing digits or NW call id value, so a test can tell it from a present
// but empty one.
void FakePopWindow::SetCall(const CPopCall& call) {
    Record("SetCall", {Num(call.m_nState), call.m_strDN, call.m_strCallId, call.m_strCallerId,
                       call.m_strCalledId, call.m_strTimeStamp, call.m_strUserData,
                       call.m_strAgentId, Num(call.m_nRole), call.m_strDigits.value_or(kAbsent),
                       call.m_strNWCallId.value_or(kAbsent)});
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

// The message is kept before Record runs, so a hook on AddEvent already finds it in Messages().
void FakeSoftphoneEvents::AddEvent(const CCtiMessage& message) {
    m_messages.push_back(message);
    Record("AddEvent",
           {Num(message.m_nKind), Num(message.m_event.m_nType), Num(message.m_event.m_nConnId)});
}

// Records the text only; gates and types stay as the test set them.
void FakePopConfiguration::OnPrivateData(const std::string& text) {
    Record("OnPrivateData", {text});
}

}  // namespace kova::test
