// The browser port of the web pop: starting or adopting the controlled browser tab, the few
// things the pop does in its page, and the events it hears back. Every call is made on the main
// thread; none holds it longer than a short bound, and events arrive through the main loop.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kova {

// What a failed call means for the calls after it.
enum class BrowserFailure {
    None,   // it did not fail
    Error,  // this call failed; a later one may work
    // The controlled tab or the whole browser is gone (no tab is controlled, the tab was
    // closed or crashed, the browser's pipe ended): no later call can succeed until the next
    // Launch.
    Gone,
    // The page does not answer (its script is busy): later calls fail at once until it
    // answers again or is navigated.
    PageSilent,
};

// A call's outcome: a value, or a failure with a text to log.
template <class Value>
struct CBrowserResult {
    std::optional<Value> m_value;
    std::string m_strError;
    BrowserFailure m_failure = BrowserFailure::None;

    static CBrowserResult Success(Value value) {
        return {std::move(value), {}, BrowserFailure::None};
    }
    static CBrowserResult Failure(std::string error,
                                  BrowserFailure failure = BrowserFailure::Error) {
        return {std::nullopt, std::move(error), failure};
    }
    static CBrowserResult Gone(std::string error) {
        return Failure(std::move(error), BrowserFailure::Gone);
    }
    static CBrowserResult PageSilent(std::string error) {
        return Failure(std::move(error), BrowserFailure::PageSilent);
    }
    // The same failure, for a call that gives back another kind of value.
    template <class Other>
    static CBrowserResult FailureOf(const CBrowserResult<Other>& failed) {
        return Failure(failed.m_strError, failed.m_failure);
    }
    bool Ok() const { return m_value.has_value(); }
};

// The outcome of a call that gives back nothing.
struct CBrowserDone {};
using CBrowserStatus = CBrowserResult<CBrowserDone>;
inline CBrowserStatus BrowserSuccess() {
    return CBrowserStatus::Success({});
}

// What a script evaluated to. Strings as they are; booleans "true" or "false"; numbers in the
// script language's own text ("3", "0.5", "NaN"); objects and arrays as JSON text.
struct CScriptValue {
    enum class Type { Undefined, Null, Boolean, Number, String, Object };
    Type m_type = Type::Undefined;
    std::string m_strText;

    bool operator==(const CScriptValue&) const = default;
};

struct CBrowserLaunch {
    // A path, or a name looked up on the PATH.
    std::string m_strProgram = "chromium";
    // The browser's own profile folder, private to this client; created when missing.
    std::string m_strProfileFolder;
    bool m_bHeadless = false;
};

// An open tab of the controlled browser.
struct CBrowserTab {
    std::string m_strId;
    std::string m_strUrl;

    bool operator==(const CBrowserTab&) const = default;
};

class IBrowserEvents {
  public:
    virtual ~IBrowserEvents() = default;
    // A page or one of its frames finished loading; bTopDocument is false for frames.
    virtual void OnLoadFinished(const std::string& url, bool bTopDocument) = 0;
    // The controlled tab or the whole browser is gone (closed by the user, crashed, ended). No
    // tab is controlled any more; the next Launch opens a new one.
    virtual void OnGone() = 0;
};

// The browser itself: which tab is controlled, and who hears its events.
class IBrowser {
  public:
    virtual ~IBrowser() = default;
    // Events go to this listener from now on; nullptr stops them. The listener must outlive
    // the subscription.
    virtual void Subscribe(IBrowserEvents* events) = 0;
    // Starts the browser when it does not run and gives it a new tab to control; when a tab is
    // controlled already, nothing changes. Starting and opening may go on after it returns: a
    // Navigate meanwhile is made once the tab is open, and a failure then comes as OnGone.
    virtual CBrowserStatus Launch(const CBrowserLaunch& launch) = 0;
    // The open tabs of the browser this client started; empty when none runs.
    virtual CBrowserResult<std::vector<CBrowserTab>> ListTabs() = 0;
    // Controls this tab instead of the current one (latch-on); its events arrive from now on.
    // When it fails, the current tab stays controlled.
    virtual CBrowserStatus Adopt(const std::string& tabId) = 0;
    // Lets go of the controlled tab: no more of its events, the tab stays open. The browser
    // closes when the client ends.
    virtual void Release() = 0;
};

// The controlled tab's page. Every call fails with a text when no tab is controlled.
class IBrowserPage {
  public:
    virtual ~IBrowserPage() = default;
    // Starts loading the page and returns: the completed loads tell how it went.
    virtual CBrowserStatus Navigate(const std::string& url) = 0;
    // Runs the script in the top document. A script that throws is a failure with its text.
    virtual CBrowserResult<CScriptValue> Evaluate(const std::string& script) = 0;
    // The element's inner HTML, or nullopt when the top document has no element of that id.
    virtual CBrowserResult<std::optional<std::string>> InnerHtmlById(const std::string& id) = 0;
    // How many elements of the top document carry this name.
    virtual CBrowserResult<std::size_t> CountElementsByName(const std::string& name) = 0;
    // Focuses the index-th element of that name and presses and releases the space bar on it.
    virtual CBrowserStatus PressSpaceOn(const std::string& name, std::size_t index) = 0;
    virtual CBrowserStatus BringToFront() = 0;
};

// Both sides of the one controlled browser, handed over together.
struct CBrowserPorts {
    IBrowser& m_browser;
    IBrowserPage& m_page;
};

}  // namespace kova
