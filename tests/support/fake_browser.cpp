// The fake browser port: recorded calls, scripted answers and events fired by the test.
#include "support/fake_browser.h"

namespace kova::test {
namespace {

// Operations that can fail record themselves first, then ask Refusal, and only then use the state
// the test has set, so refused calls are in the record too. Launch, ListTabs and Adopt work
// without a tab; the page operations need a controlled one. Launch and Adopt set that tab, while
// Release, Kill and FireGone clear it. Nothing runs in the background: answers come at once, and
// events fire only when the test calls for them.
const char kNoTab[] = "no browser tab is controlled";

}  // namespace

// Wraps the fixed answer in a function that ignores the script, so both overloads feed one list
// and their order relative to each other is kept.
void CFakeBrowser::AnswerScript(const std::string& contains, CBrowserResult<CScriptValue> answer) {
    AnswerScript(contains, [answer](const std::string&) { return answer; });
}

void CFakeBrowser::AnswerScript(const std::string& contains, ScriptAnswer answer) {
    m_scriptAnswers.emplace_back(contains, std::move(answer));
}

void CFakeBrowser::SetElementHtml(const std::string& id, const std::string& html) {
    m_elementHtml[id] = html;
}

void CFakeBrowser::RemoveElement(const std::string& id) {
    m_elementHtml.erase(id);
}

void CFakeBrowser::SetElementCount(const std::string& name, std::size_t count) {
    m_elementCounts[name] = count;
}

void CFakeBrowser::SetTabs(std::vector<CBrowserTab> tabs) {
    m_tabs = std::move(tabs);
}

void CFakeBrowser::Fail(const std::string& operation, const std::string& text,
                        BrowserFailure failure) {
    if (text.empty()) {
        m_failures.erase(operation);
    } else {
        m_failures[operation] = CRefusal{text, failure};
    }
}

void CFakeBrowser::FireLoadFinished(const std::string& url, bool bTopDocument) {
    if (m_pEvents != nullptr) {
        m_pEvents->OnLoadFinished(url, bTopDocument);
    }
}

void CFakeBrowser::FireGone() {
    // Cleared before the event, so page calls made inside OnGone already fail as gone, and a tab
    // the listener launches there is not wiped afterwards.
    m_strTab.clear();
    if (m_pEvents != nullptr) {
        m_pEvents->OnGone();
    }
}

// Gives one entry per call, so its size counts the calls: "Adopt t1" gives "t1" and "BringToFront"
// an empty text. The space in the prefix keeps an operation from matching a longer name that
// starts alike.
std::vector<std::string> CFakeBrowser::CallsOf(const std::string& operation) const {
    std::vector<std::string> details;
    for (const std::string& call : m_calls) {
        if (call == operation) {
            details.emplace_back();
        } else if (call.rfind(operation + " ", 0) == 0) {
            details.push_back(call.substr(operation.size() + 1));
        }
    }
    return details;
}

void CFakeBrowser::Record(const std::string& operation, const std::string& detail) {
    m_calls.push_back(detail.empty() ? operation : operation + " " + detail);
}

std::optional<CFakeBrowser::CRefusal> CFakeBrowser::Refusal(const std::string& operation,
                                                            bool bNeedsTab) const {
    // A failure set by the test wins over a missing tab, so its text and kind are what the caller
    // sees.
    if (const auto failure = m_failures.find(operation); failure != m_failures.end()) {
        return failure->second;
    }
    if (bNeedsTab && m_strTab.empty()) {
        return CRefusal{kNoTab, BrowserFailure::Gone};
    }
    return std::nullopt;
}

CBrowserStatus CFakeBrowser::Launch(const CBrowserLaunch& launch) {
    Record("Launch", launch.m_strProgram + " " + launch.m_strProfileFolder +
                         (launch.m_bHeadless ? " headless" : " windowed"));
    // Kept before the refusal check, so a test can inspect the options of a launch that failed.
    m_lastLaunch = launch;
    if (const auto refused = Refusal("Launch", false)) {
        return Refused<CBrowserDone>(*refused);
    }
    // Launching while a tab is controlled succeeds but keeps that tab and uses up no number.
    if (m_strTab.empty()) {
        m_strTab = "launched-" + std::to_string(++m_nLaunches);
    }
    return BrowserSuccess();
}

CBrowserResult<std::vector<CBrowserTab>> CFakeBrowser::ListTabs() {
    Record("ListTabs");
    if (const auto refused = Refusal("ListTabs", false)) {
        return Refused<std::vector<CBrowserTab>>(*refused);
    }
    return CBrowserResult<std::vector<CBrowserTab>>::Success(m_tabs);
}

// Only tabs given through SetTabs can be adopted; after an unknown id the tab controlled before
// stays controlled.
CBrowserStatus CFakeBrowser::Adopt(const std::string& tabId) {
    Record("Adopt", tabId);
    if (const auto refused = Refusal("Adopt", false)) {
        return Refused<CBrowserDone>(*refused);
    }
    for (const CBrowserTab& tab : m_tabs) {
        if (tab.m_strId == tabId) {
            m_strTab = tabId;
            return BrowserSuccess();
        }
    }
    return CBrowserStatus::Failure("no tab " + tabId);
}

void CFakeBrowser::Release() {
    Record("Release");
    m_strTab.clear();
}

CBrowserStatus CFakeBrowser::Navigate(const std::string& url) {
    Record("Navigate", url);
    if (const auto refused = Refusal("Navigate", true)) {
        return Refused<CBrowserDone>(*refused);
    }
    return BrowserSuccess();
}

CBrowserResult<CScriptValue> CFakeBrowser::Evaluate(const std::string& script) {
    Record("Evaluate", script);
    if (const auto refused = Refusal("Evaluate", true)) {
        return Refused<CScriptValue>(*refused);
    }
    // Searched from the newest: with "title" set first and "document.title" second, the script
    // document.title gets the second answer. The function runs from inside the list, so it must
    // not call AnswerScript, which may move the entries.
    for (auto answer = m_scriptAnswers.rbegin(); answer != m_scriptAnswers.rend(); ++answer) {
        if (script.find(answer->first) != std::string::npos) {
            return answer->second(script);
        }
    }
    return CBrowserResult<CScriptValue>::Success({});
}

CBrowserResult<std::optional<std::string>> CFakeBrowser::InnerHtmlById(const std::string& id) {
    using Result = CBrowserResult<std::optional<std::string>>;
    Record("InnerHtmlById", id);
    if (const auto refused = Refusal("InnerHtmlById", true)) {
        return Refused<std::optional<std::string>>(*refused);
    }
    const auto element = m_elementHtml.find(id);
    // A missing element is a success without a value, which callers can tell from an element whose
    // text is empty.
    if (element == m_elementHtml.end()) {
        return Result::Success(std::nullopt);
    }
    return Result::Success(element->second);
}

CBrowserResult<std::size_t> CFakeBrowser::CountElementsByName(const std::string& name) {
    Record("CountElementsByName", name);
    if (const auto refused = Refusal("CountElementsByName", true)) {
        return Refused<std::size_t>(*refused);
    }
    const auto count = m_elementCounts.find(name);
    return CBrowserResult<std::size_t>::Success(count == m_elementCounts.end() ? 0 : count->second);
}

CBrowserStatus CFakeBrowser::PressSpaceOn(const std::string& name, std::size_t index) {
    Record("PressSpaceOn", name + " " + std::to_string(index));
    if (const auto refused = Refusal("PressSpaceOn", true)) {
        return Refused<CBrowserDone>(*refused);
    }
    const auto count = m_elementCounts.find(name);
    // Indexes count from 0: with a count of 2, indexes 0 and 1 succeed and 2 fails. A name never
    // given a count has no elements.
    if (count == m_elementCounts.end() || index >= count->second) {
        return CBrowserStatus::Failure("no element " + std::to_string(index) + " of " + name);
    }
    return BrowserSuccess();
}

CBrowserStatus CFakeBrowser::BringToFront() {
    Record("BringToFront");
    if (const auto refused = Refusal("BringToFront", true)) {
        return Refused<CBrowserDone>(*refused);
    }
    return BrowserSuccess();
}

}  // namespace kova::test
