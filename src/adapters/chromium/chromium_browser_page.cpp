// The controlled tab's page in the Chromium port: navigating, scripts in the top document,
// reading elements, and the space bar on a focused element.
#include "adapters/chromium/chromium_browser.h"

#include <charconv>

#include "adapters/chromium/page_scripts.h"
#include "foundation/wipe_secret.h"

namespace kova {
namespace {

// The end of an error message; the caller puts the subject in front, which gives for example "the
// element id is not valid UTF-8".
const char kNotUtf8[] = "is not valid UTF-8";

// The key events of one press of the space bar, as a keyboard would send them.
nlohmann::json SpaceKey(const char* type) {
    nlohmann::json key = {{"type", type},
                          {"key", " "},
                          {"code", "Space"},
                          {"windowsVirtualKeyCode", 32},
                          {"nativeVirtualKeyCode", 32}};
    // Only the press carries a text, which is what makes the browser enter a character. The type
    // is wrapped in a string so that contents are compared, not pointers.
    if (std::string(type) == "keyDown") {
        key["text"] = " ";
    }
    return key;
}

}  // namespace

// Success means the address was accepted, not that the page loaded: it is either kept for the tab
// being opened or sent without waiting for the answer.
CBrowserStatus CChromiumBrowser::Navigate(const std::string& url) {
    if (m_nOpenTicket != 0 && BrowserRuns()) {
        // Sent once the tab being opened is controlled.
        WipeSecret(m_strPendingUrl);
        // A second call during the opening replaces the first address, so TabOpened sends only the
        // latest one.
        m_strPendingUrl = url;
        return BrowserSuccess();
    }
    // SendNavigate uses m_client without checking it, so this test has to come first.
    if (!m_client || m_strSessionId.empty()) {
        return CBrowserStatus::Gone("no browser tab is controlled");
    }
    SendNavigate(url);
    return BrowserSuccess();
}

// With returnByValue the answer holds the script's value itself instead of a reference to an
// object in the page. A failed call is handed on as a whole result, not just as its text.
CBrowserResult<CScriptValue> CChromiumBrowser::Evaluate(const std::string& script) {
    CBrowserResult<nlohmann::json> evaluated =
        TabCall("Runtime.evaluate", {{"expression", script}, {"returnByValue", true}});
    if (!evaluated.Ok()) {
        return CBrowserResult<CScriptValue>::FailureOf(evaluated);
    }
    return EvaluationOutcome(*evaluated.m_value);
}

CBrowserResult<std::optional<std::string>> CChromiumBrowser::InnerHtmlById(const std::string& id) {
    using Result = CBrowserResult<std::optional<std::string>>;
    const std::optional<std::string> script = InnerHtmlScript(id);
    if (!script) {
        return Result::Failure(std::string("the element id ") + kNotUtf8);
    }
    CBrowserResult<CScriptValue> read = Evaluate(*script);
    if (!read.Ok()) {
        return Result::FailureOf(read);
    }
    // A null from the script is a success without a value, so callers can tell it from an empty
    // text and from a failed call.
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
    using Count = CBrowserResult<std::size_t>;
    const std::optional<std::string> script = CountByNameScript(name);
    if (!script) {
        return Count::Failure(std::string("the element name ") + kNotUtf8);
    }
    CBrowserResult<CScriptValue> counted = Evaluate(*script);
    if (!counted.Ok()) {
        return Count::FailureOf(counted);
    }
    if (counted.m_value->m_type != CScriptValue::Type::Number) {
        return Count::Failure("the count of elements is not a number");
    }
    const std::string& text = counted.m_value->m_strText;
    std::size_t count = 0;
    // The number arrives as text and must be a plain unsigned integer to its last character: "12"
    // gives 12, while "1.5" stops at the point and "-1" does not parse, so both are failures.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size()) {
        return Count::Failure("the count of elements is not a number: " + text);
    }
    return Count::Success(count);
}

CBrowserStatus CChromiumBrowser::PressSpaceOn(const std::string& name, std::size_t index) {
    const std::optional<std::string> script = FocusByNameScript(name, index);
    if (!script) {
        return CBrowserStatus::Failure(std::string("the element name ") + kNotUtf8);
    }
    // The focus has to be set first, because key events carry no element: they go to whatever has
    // the focus in the page.
    CBrowserResult<CScriptValue> focused = Evaluate(*script);
    if (!focused.Ok()) {
        return CBrowserStatus::FailureOf(focused);
    }
    if (focused.m_value->m_strText != "true") {
        return CBrowserStatus::Failure("element " + std::to_string(index) + " of the name " + name +
                                       " cannot take the focus");
    }
    // The press goes before the release, and a failed press ends the loop, so no release is sent
    // without its press being answered.
    for (const char* type : {"keyDown", "keyUp"}) {
        if (const auto pressed = TabCall("Input.dispatchKeyEvent", SpaceKey(type)); !pressed.Ok()) {
            return CBrowserStatus::FailureOf(pressed);
        }
    }
    return BrowserSuccess();
}

CBrowserStatus CChromiumBrowser::BringToFront() {
    const auto raised = TabCall("Page.bringToFront", nlohmann::json::object());
    return raised.Ok() ? BrowserSuccess() : CBrowserStatus::FailureOf(raised);
}

}  // namespace kova
