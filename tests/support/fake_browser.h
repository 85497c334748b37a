// CFakeBrowser: the browser port for tests. It records every call, answers scripts from
// patterns the test sets, holds element texts by id and elements by name, lists the tabs the
// test gives it, fails the operations the test names, and fires the browser's events when the
// test says so (directly, on the test's thread, which stands for the main thread).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ports/browser.h"

namespace kova::test {

class CFakeBrowser : public IBrowser, public IBrowserPage {
  public:
    using ScriptAnswer = std::function<CBrowserResult<CScriptValue>(const std::string& script)>;

    // What a test scripts.
    // A script containing this text is answered by answer (or by the function, which may change
    // elements). The pattern set last that matches wins; unmatched scripts give undefined.
    void AnswerScript(const std::string& contains, CBrowserResult<CScriptValue> answer);
    void AnswerScript(const std::string& contains, ScriptAnswer answer);
    void SetElementHtml(const std::string& id, const std::string& html);
    void RemoveElement(const std::string& id);
    void SetElementCount(const std::string& name, std::size_t count);
    void SetTabs(std::vector<CBrowserTab> tabs);
    // The named operation ("Launch", "Navigate", "Evaluate", "InnerHtmlById", "ListTabs",
    // "Adopt", "CountElementsByName", "PressSpaceOn", "BringToFront") fails with this text
    // from now on, as the kind of failure given; an empty text makes it succeed again.
    void Fail(const std::string& operation, const std::string& text,
              BrowserFailure failure = BrowserFailure::Error);
    // The browser dies unseen: no tab is controlled, so every page call fails as gone, and the
    // listener hears nothing until FireGone.
    void Kill() { m_strTab.clear(); }

    // Events, to the subscribed listener.
    void FireLoadFinished(const std::string& url, bool bTopDocument);
    // The tab or browser is gone: no tab is controlled any more, then the listener hears it.
    void FireGone();

    // What was done.
    // One line per call: "Launch <program> <profile> headless|windowed", "Navigate <url>",
    // "Evaluate <script>", "InnerHtmlById <id>", "ListTabs", "Adopt <id>", "Release",
    // "CountElementsByName <name>", "PressSpaceOn <name> <index>", "BringToFront".
    const std::vector<std::string>& Calls() const { return m_calls; }
    std::vector<std::string> CallsOf(const std::string& operation) const;
    void ClearCalls() { m_calls.clear(); }
    bool Controlling() const { return !m_strTab.empty(); }
    // The controlled tab's id: "launched-<n>" for the n-th launch, or the adopted tab's id.
    const std::string& ControlledTab() const { return m_strTab; }
    const std::optional<CBrowserLaunch>& LastLaunch() const { return m_lastLaunch; }
    IBrowserEvents* Listener() const { return m_pEvents; }
    CBrowserPorts Ports() { return {*this, *this}; }

    // The port.
    void Subscribe(IBrowserEvents* events) override { m_pEvents = events; }
    CBrowserStatus Launch(const CBrowserLaunch& launch) override;
    CBrowserResult<std::vector<CBrowserTab>> ListTabs() override;
    CBrowserStatus Adopt(const std::string& tabId) override;
    void Release() override;
    CBrowserStatus Navigate(const std::string& url) override;
    CBrowserResult<CScriptValue> Evaluate(const std::string& script) override;
    CBrowserResult<std::optional<std::string>> InnerHtmlById(const std::string& id) override;
    CBrowserResult<std::size_t> CountElementsByName(const std::string& name) override;
    CBrowserStatus PressSpaceOn(const std::string& name, std::size_t index) override;
    CBrowserStatus BringToFront() override;

  private:
    struct CRefusal {
        std::string m_strText;
        BrowserFailure m_failure = BrowserFailure::Error;
    };
    // Why the operation cannot be done now; nullopt when it can.
    std::optional<CRefusal> Refusal(const std::string& operation, bool bNeedsTab) const;
    template <class Value>
    static CBrowserResult<Value> Refused(const CRefusal& refusal) {
        return CBrowserResult<Value>::Failure(refusal.m_strText, refusal.m_failure);
    }
    void Record(const std::string& operation, const std::string& detail = {});

    IBrowserEvents* m_pEvents = nullptr;
    std::vector<std::pair<std::string, ScriptAnswer>> m_scriptAnswers;
    std::map<std::string, std::string> m_elementHtml;
    std::map<std::string, std::size_t> m_elementCounts;
    std::vector<CBrowserTab> m_tabs;
    std::map<std::string, CRefusal> m_failures;
    std::vector<std::string> m_calls;
    std::optional<CBrowserLaunch> m_lastLaunch;
    std::string m_strTab;
    int m_nLaunches = 0;
};

}  // namespace kova::test
