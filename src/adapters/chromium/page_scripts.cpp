// Page scripts with their arguments as JSON string literals, and evaluation results as values.
#include "adapters/chromium/page_scripts.h"

#include "adapters/chromium/devtools_message.h"

namespace kova {
namespace {

// The script made of the literal of text between before and after: a JSON string is a valid
// script string literal. Nullopt when the text is not valid UTF-8.
std::optional<std::string> WithLiteral(const char* before, const std::string& text,
                                       const std::string& after) {
    std::optional<std::string> literal = JsonString(text);
    if (!literal) {
        return std::nullopt;
    }
    return before + *literal + after;
}

// "TypeError: x is not a function", or the short text when no exception object came.
std::string ExceptionText(const nlohmann::json& details) {
    const auto exception = details.find("exception");
    if (exception != details.end()) {
        std::string description = TextMember(*exception, "description");
        if (!description.empty()) {
            return description.substr(0, description.find('\n'));
        }
    }
    std::string text = TextMember(details, "text");
    return text.empty() ? "the script failed" : text;
}

CScriptValue ValueOf(const nlohmann::json& remote) {
    using Type = CScriptValue::Type;
    const std::string type = TextMember(remote, "type");
    const auto value = remote.is_object() ? remote.find("value") : remote.end();
    const bool hasValue = remote.is_object() && value != remote.end();
    if (type == "undefined") {
        return {Type::Undefined, {}};
    }
    if (type == "string" && hasValue && value->is_string()) {
        return {Type::String, value->get<std::string>()};
    }
    if (type == "boolean" && hasValue && value->is_boolean()) {
        return {Type::Boolean, value->get<bool>() ? "true" : "false"};
    }
    if (type == "number") {
        const std::string special = TextMember(remote, "unserializableValue");
        if (!special.empty() || !hasValue) {
            return {Type::Number, special};
        }
        return {Type::Number, value->dump()};
    }
    if (TextMember(remote, "subtype") == "null" || (hasValue && value->is_null())) {
        return {Type::Null, {}};
    }
    // A parsed message holds only valid UTF-8 (the parser refuses any other), so this dump
    // never meets a byte to replace.
    return {Type::Object,
            hasValue ? value->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                     : TextMember(remote, "description")};
}

}  // namespace

std::optional<std::string> InnerHtmlScript(const std::string& id) {
    return WithLiteral("(e => e ? e.innerHTML : null)(document.getElementById(", id, "))");
}

std::optional<std::string> CountByNameScript(const std::string& name) {
    return WithLiteral("document.getElementsByName(", name, ").length");
}

std::optional<std::string> FocusByNameScript(const std::string& name, std::size_t index) {
    return WithLiteral(
        "(e => { if (!e) return false; e.focus(); return document.activeElement === e; })"
        "(document.getElementsByName(",
        name, ")[" + std::to_string(index) + "])");
}

CBrowserResult<CScriptValue> EvaluationOutcome(const nlohmann::json& result) {
    if (!result.is_object()) {
        return CBrowserResult<CScriptValue>::Failure("no evaluation result");
    }
    if (const auto details = result.find("exceptionDetails"); details != result.end()) {
        return CBrowserResult<CScriptValue>::Failure(ExceptionText(*details));
    }
    const auto remote = result.find("result");
    if (remote == result.end() || !remote->is_object()) {
        return CBrowserResult<CScriptValue>::Failure("no evaluation result");
    }
    return CBrowserResult<CScriptValue>::Success(ValueOf(*remote));
}

}  // namespace kova
