// What the pages saw, printed and kept for the status request.
#include "webtier_record.h"

#include "url_text.h"

namespace kova::webtier {
namespace {

// Both the printed lines and StatusText pass stored texts through here, so a text looks the same
// in either place. The fields of a line are separated by plain spaces.
std::string Word(const std::string& text) {
    return EncodeLineText(text);
}

std::string OnOff(bool checked) {
    return checked ? "on" : "off";
}

}  // namespace

CWebTierRecord::CWebTierRecord(std::function<void(const std::string&)> printLine)
    : m_printLine(std::move(printLine)) {}

void CWebTierRecord::Login(const std::string& user, const std::string& server,
                           const std::string& form, const std::string& mode,
                           const std::string& view) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nLogins;
    // An empty user prints as (guest), added without encoding, and an empty view drops the whole "
    // view ..." part instead of leaving a bare label.
    Print("login " + (user.empty() ? std::string("(guest)") : Word(user)) + " form " + Word(form) +
          " server " + Word(server) + " mode " + Word(mode) +
          (view.empty() ? "" : " view " + Word(view)));
}

void CWebTierRecord::LoginRefused(const std::string& user) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nLoginsRefused;
    Print("login refused for " + (user.empty() ? std::string("(guest)") : Word(user)));
}

void CWebTierRecord::RequestRefused(const std::string& what, const std::string& reason) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nRequestsRefused;
    // Unlike what, reason goes in as it stands, so callers must pass text that fits on one line.
    Print("refused " + Word(what) + ": " + reason);
}

void CWebTierRecord::FormLoad(const std::string& server, const std::string& form, int load,
                              int loads) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nLoads;
    Print("load " + std::to_string(load) + " of " + std::to_string(loads) + " form " + Word(form) +
          " server " + Word(server));
}

void CWebTierRecord::FrameLoad(const std::string& server, const std::string& form) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nFrameLoads;
    Print("frame load form " + Word(form) + " server " + Word(server));
}

void CWebTierRecord::Written(const std::string& fieldId, const std::string& text) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // The raw text is kept twice: m_writes holds each write in order, repeats included, while
    // m_lastTexts holds the newest per field. After writing "1" and then "2" into one field,
    // StatusText lists both and LastText gives "2". Encoding happens only on output, which keeps
    // LastText exact.
    m_writes.emplace_back(fieldId, text);
    m_lastTexts[fieldId] = text;
    Print("written " + Word(fieldId) + " " + Word(text));
}

void CWebTierRecord::Ticked(const std::string& name, int index, bool checked) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_ticks.push_back({name, index, checked});
    Print("ticked " + Word(name) + " " + std::to_string(index) + " " + OnOff(checked));
}

void CWebTierRecord::MissingLookup() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nMissingLookups;
    Print("F missing " + std::to_string(m_nMissingLookups));
}

void CWebTierRecord::Sentinel(const std::string& value) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_strSentinel = value;
    Print("sentinel " + Word(value));
}

void CWebTierRecord::Reset() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_nLogins = m_nLoginsRefused = m_nRequestsRefused = 0;
    m_nLoads = m_nFrameLoads = m_nMissingLookups = 0;
    m_writes.clear();
    m_lastTexts.clear();
    m_ticks.clear();
    // Must match the member's initial value in the header, so that a reset record reports the same
    // sentinel as a new one.
    m_strSentinel = "intact";
    Print("reset");
}

std::string CWebTierRecord::StatusText() const {
    // Held until the text is complete, so the counts and the lists describe the same moment even
    // while other threads add events.
    const std::lock_guard<std::mutex> lock(m_mutex);
    std::string text;
    const auto count = [&text](const char* name, int value) {
        text += std::string(name) + " " + std::to_string(value) + "\n";
    };
    count("logins", m_nLogins);
    count("logins-refused", m_nLoginsRefused);
    count("requests-refused", m_nRequestsRefused);
    count("loads", m_nLoads);
    count("frame-loads", m_nFrameLoads);
    count("f-missing", m_nMissingLookups);
    for (const auto& [fieldId, written] : m_writes) {
        text += "written " + Word(fieldId) + " " + Word(written) + "\n";
    }
    for (const CTick& tick : m_ticks) {
        text += "ticked " + Word(tick.m_strName) + " " + std::to_string(tick.m_nIndex) + " " +
                OnOff(tick.m_bChecked) + "\n";
    }
    text += "sentinel " + Word(m_strSentinel) + "\n";
    return text;
}

// Returns a copy made under the lock, so later writes or a Reset cannot change it. A field last
// written with an empty text gives an empty string, not nullopt.
std::optional<std::string> CWebTierRecord::LastText(const std::string& fieldId) const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_lastTexts.find(fieldId);
    if (found == m_lastTexts.end()) {
        return std::nullopt;
    }
    return found->second;
}

// Call with m_mutex held: that keeps lines whole and in the order of the recorded events. The
// callback therefore must not call back into this record, since std::mutex is not recursive, and a
// slow one holds up the other threads. An empty function is allowed and prints nothing.
void CWebTierRecord::Print(const std::string& line) {
    if (m_printLine) {
        m_printLine(line);
    }
}

}  // namespace kova::webtier
