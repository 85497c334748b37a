// The dial hand-over's messages, the later start's side and the running instance's side.
#include "shell/dial_handover.h"

#include "foundation/diagnostic_log.h"
#include "shell/instance_lock.h"
#include "telephony/dial_link.h"

namespace kova {
namespace {

// Passes a number between two processes as one text message and a one-word answer. The sender and
// the receiver derive the same default path from the lock file and share these words, so they must
// change together. The receiver queues the dial and answers without waiting for it, so "OK" means
// the number was accepted, not that a call was made.
constexpr const char* kDialWord = "DIAL ";
constexpr const char* kTaken = "OK";
constexpr const char* kRefused = "REFUSED";
// The later start waits this long for the running instance's answer.
constexpr std::uint32_t kHandoverTimeoutMs = 3000;

}  // namespace

std::string DialHandoverPath() {
    return CInstanceLock::LockFilePath() + ".sock";
}

std::string DialHandoverMessage(const std::string& number) {
    return kDialWord + number;
}

std::string HandedOverNumber(const std::string& message) {
    const std::string word = kDialWord;
    // A message shorter than the word compares unequal, so the substr below never starts past the
    // end. "DIAL 123" leaves "123".
    if (message.compare(0, word.size(), word) != 0) {
        return std::string();
    }
    const std::string number = message.substr(word.size());
    return IsDialableNumber(number) ? number : std::string();
}

bool HandOverDial(const std::string& number, std::string& failure) {
    std::string reply;
    if (!SendToInstance(DialHandoverPath(), DialHandoverMessage(number), kHandoverTimeoutMs, reply,
                        failure)) {
        return false;
    }
    // Anything but an exact "OK", even an empty reply, counts as a refusal.
    if (reply != kTaken) {
        failure = "the running instance refused the number";
        return false;
    }
    return true;
}

bool CDialHandover::Start(const std::string& path) {
    std::string failure;
    if (!m_channel.Open(path, *this, failure)) {
        AppendLog("CDialHandover::Start. No channel for dials from links: " + failure);
        return false;
    }
    return true;
}

std::string CDialHandover::OnInstanceMessage(const std::string& message) {
    const std::string number = HandedOverNumber(message);
    if (number.empty()) {
        AppendLog("CDialHandover. Refused a message: " + ShownLink(message));
        return kRefused;
    }
    AppendLog("CDialHandover. Dialling a handed-over number: " + number);
    // The task owns copies of the callback and the number and does not use this object, so one
    // already queued can still run after Stop.
    m_loop.Post([dial = m_dial, number] { dial(number); });
    return kTaken;
}

void CDialHandover::OnInstanceMessageRefused(const std::string& why) {
    AppendLog("CDialHandover. Refused " + why);
}

}  // namespace kova
