// The controlled tab's page in the Chromium port: navigating, scripts in the top document,
// reading elements, and the space bar on a focused element.
#include <charconv>

#include "adapters/chromium/chromium_browser.h"
#include "adapters/chromium/page_scripts.h"
#include "foundation/wipe_secret.h"

namespace kova {
namespace {

// Value appears only in the return type and cannot be deduced, so callers have to name it, as in
// FailureOf<std::size_t>(text).
template <class Value>
CBrowserResult<Value> FailureOf(const std::string& error) {
    return CBrowserResult<Value>::Failure(error);
}

// Completes a message that starts with what was wrong, such as "the element name ", so the id and
// name checks share one wording.
const char kNotUtf8[] = "is not valid UTF-8";

// The key events of one press of the space bar, as a keyboard would send them.
nlohmann::json SpaceKey(const char* type) {
    nlohmann::json key = {{"type", type},
                          {"key", " "},
                          {"code", "Space"},
                          {"windowsVirtualKeyCode", 32},
                          {"nativeVirtualKeyCode", 32}};
    // The text belongs to the press alone: a release with a text would not match what a keyboard
    // does, since a character is entered when the key goes down.
    if (std::string(type) == "keyDown") {
        key["text"] = " ";
    }
    return key;
}

}  // namespace

// Returns before the page has loaded in either case. While a tab is being opened the address is
// only stored; with a controlled tab it is sent at once, and a navigation error goes to the log
// instead of the caller.
CBrowserStatus CChromiumBrowser::Navigate(const std::string& url) {
    if (m_nOpenTicket != 0 && BrowserRuns()) {
        // Sent once the tab being opened is controlled.
        WipeSecret(m_strPendingUrl);
        // There is room for one address only: if two calls come during the opening, the later one
        // wins. TabOpened wipes it after sending, and OpenFailed wipes it unsent.
        m_strPendingUrl = url;
        return BrowserSuccess();
    }
    // Both are needed: the client carries the command and the session id says which tab it is for.
    // The id stays empty until the tab is controlled.
    if (!m_client || m_strSessionId.empty()) {
        return CBrowserStatus::Failure("no browser tab is controlled");
    }
    SendNavigate(url);
    return BrowserSuccess();
}

CBrowserResult<CScriptValue> CChromiumBrowser::Evaluate(const std::string& script) {
    CDevToolsResult evaluated =
        TabCall("Runtime.evaluate", {{"expression", script}, {"returnByValue", true}});
    if (!evaluated.Ok()) {
        return FailureOf<CScriptValue>(evaluated.m_strError);
    }
    return EvaluationOutcome(evaluated.m_result);
}

CBrowserResult<std::optional<std::string>> CChromiumBrowser::InnerHtmlById(const std::string& id) {
    using Result = CBrowserResult<std::optional<std::string>>;
    // The script is built before anything is sent, so an id that cannot be put into one fails
    // without a call to the page.
    const std::optional<std::string> script = InnerHtmlScript(id);
    if (!script) {
        return Result::Failure(std::string("the element id ") + kNotUtf8);
    }
    CBrowserResult<CScriptValue> read = Evaluate(*script);
    if (!read.Ok()) {
        return Result::Failure(read.m_strError);
    }
    // Three outcomes are kept apart: a text, even an empty one, is returned as it is; null is a
    // success holding no text; and a value of another type is a failure.
    switch (read.m_value->m_type) {
        case CScriptValue::Type::String:
            return Result::Success(read.m_value->m_strText);
        case CScriptValue::Type::Null:
            return Result::Success(std::nullopt);
        default:
            return Result::Failure("the element's inner HTML is not a text");
    }
}

CBrowserResult<std::size_t> CChromiumBrowser::CountElementsByName(const std::string& name) {
    const std::optional<std::string> script = CountByNameScript(name);
    if (!script) {
        return FailureOf<std::size_t>(std::string("the element name ") + kNotUtf8);
    }
    CBrowserResult<CScriptValue> counted = Evaluate(*script);
    if (!counted.Ok()) {
        return FailureOf<std::size_t>(counted.m_strError);
    }
    if (counted.m_value->m_type != CScriptValue::Type::Number) {
        return FailureOf<std::size_t>("the count of elements is not a number");
    }
    const std::string& text = counted.m_value->m_strText;
    std::size_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // Checking the end as well as the error rejects numbers that parse only in part: "1e3" would
    // otherwise count as 1. A value too large for std::size_t sets the error.
    if (error != std::errc() || end != text.data() + text.size()) {
        return FailureOf<std::size_t>("the count of elements is not a number: " + text);
    }
    return CBrowserResult<std::size_t>::Success(count);
}

CBrowserStatus CChromiumBrowser::PressSpaceOn(const std::string& name, std::size_t index) {
    const std::optional<std::string> script = FocusByNameScript(name, index);
    if (!script) {
        return CBrowserStatus::Failure(std::string("the element name ") + kNotUtf8);
    }
    // Focusing and pressing are separate calls, and the key events name no element, so the press
    // relies on the focus staying where this script put it.
    CBrowserResult<CScriptValue> focused = Evaluate(*script);
    if (!focused.Ok()) {
        return CBrowserStatus::Failure(focused.m_strError);
    }
    // The outcome is compared as text, so anything but "true" stops here, before a key could reach
    // some other element.
    if (focused.m_value->m_strText != "true") {
        return CBrowserStatus::Failure("element " + std::to_string(index) + " of the name " + name +
                                       " cannot take the focus");
    }
    // The order matters: the page sees one complete press only if keyDown comes before keyUp.
    for (const char* type : {"keyDown", "keyUp"}) {
        if (CDevToolsResult pressed = TabCall("Input.dispatchKeyEvent", SpaceKey(type));
            !pressed.Ok()) {
            return CBrowserStatus::Failure(pressed.m_strError);
        }
    }
    return BrowserSuccess();
}

CBrowserStatus CChromiumBrowser::BringToFront() {
    CDevToolsResult raised = TabCall("Page.bringToFront", nlohmann::json::object());
    return raised.Ok() ? BrowserSuccess() : CBrowserStatus::Failure(raised.m_strError);
}

}  // namespace kova
