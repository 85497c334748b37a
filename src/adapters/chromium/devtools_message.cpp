// Writing DevTools commands and reading replies and events, checking every member's type.
#include "adapters/chromium/devtools_message.h"

namespace kova {
namespace {

// "message (code)", or a fixed text when the error object says nothing usable.
std::string ErrorText(const nlohmann::json& error) {
    std::string text = "protocol error";
    if (error.is_object()) {
        const auto message = error.find("message");
        if (message != error.end() && message->is_string()) {
            text = message->get<std::string>();
        }
        // The code is added to whichever text was chosen: message "No target" with code -32000
        // gives "No target (-32000)", and a code alone gives "protocol error (-32000)".
        const auto code = error.find("code");
        if (code != error.end() && code->is_number_integer()) {
            text += " (" + std::to_string(code->get<std::int64_t>()) + ")";
        }
    }
    return text;
}

// The object member, or an empty object when it is missing; nullopt when it is not an object.
std::optional<nlohmann::json> ObjectMember(const nlohmann::json& message, const char* name) {
    const auto member = message.find(name);
    if (member == message.end()) {
        return nlohmann::json::object();
    }
    if (!member->is_object()) {
        return std::nullopt;
    }
    return *member;
}

// The JSON text; nullopt when a string in it is not valid UTF-8.
std::optional<std::string> StrictDump(const nlohmann::json& value, bool bAsciiOnly) {
    try {
        // The default error handling of dump throws on invalid UTF-8, and the catch turns that
        // into nullopt. Control characters are escaped, so the text holds no raw NUL byte, which
        // the pipe uses to end a message.
        return value.dump(-1, ' ', bAsciiOnly);
    } catch (const nlohmann::json::type_error&) {
        return std::nullopt;
    }
}

}  // namespace

std::string TextMember(const nlohmann::json& object, const char* name) {
    if (!object.is_object()) {
        return {};
    }
    const auto member = object.find(name);
    // The type is checked first because get<std::string> throws on any other type. A caller cannot
    // tell a missing member from an empty text.
    return member != object.end() && member->is_string() ? member->get<std::string>()
                                                         : std::string();
}

std::optional<std::string> CommandText(std::int64_t id, const std::string& method,
                                       const nlohmann::json& params, const std::string& sessionId) {
    nlohmann::json command = {{"id", id}, {"method", method}, {"params", params}};
    if (!sessionId.empty()) {
        command["sessionId"] = sessionId;
    }
    return StrictDump(command, false);
}

std::optional<std::string> JsonString(const std::string& text) {
    // The text is wrapped as a JSON string value, not parsed as JSON, so its quotes and
    // backslashes come out escaped: a"b becomes "a\"b".
    return StrictDump(nlohmann::json(text), true);
}

std::optional<CDevToolsMessage> ParseDevToolsMessage(const std::string& text) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so fails the next check.
    const nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
    if (!message.is_object()) {
        return std::nullopt;
    }
    std::string sessionId;
    // Checked for replies too, though only an event keeps it: a reply is matched by its id alone.
    if (const auto session = message.find("sessionId"); session != message.end()) {
        if (!session->is_string()) {
            return std::nullopt;
        }
        sessionId = session->get<std::string>();
    }
    CDevToolsMessage parsed;
    if (const auto id = message.find("id"); id != message.end()) {
        if (!id->is_number_integer()) {
            return std::nullopt;
        }
        CDevToolsReply reply;
        reply.m_nId = id->get<std::int64_t>();
        // The mere presence of "error" makes the reply a failure, whatever its type; a result
        // beside it is ignored.
        if (const auto error = message.find("error"); error != message.end()) {
            reply.m_strError = ErrorText(*error);
            if (error->is_object()) {
                const auto code = error->find("code");
                if (code != error->end() && code->is_number_integer()) {
                    // Kept as a number besides the text so that the client can compare it with
                    // kSessionNotFound; it stays 0 when no integer code came.
                    reply.m_nErrorCode = code->get<std::int64_t>();
                }
            }
        } else {
            // A reply with neither error nor result counts as a success with an empty object,
            // while a result of another type rejects the message.
            std::optional<nlohmann::json> result = ObjectMember(message, "result");
            if (!result) {
                return std::nullopt;
            }
            reply.m_result = std::move(*result);
        }
        parsed.m_reply = std::move(reply);
        return parsed;
    }
    const auto method = message.find("method");
    if (method == message.end() || !method->is_string()) {
        return std::nullopt;
    }
    std::optional<nlohmann::json> params = ObjectMember(message, "params");
    if (!params) {
        return std::nullopt;
    }
    parsed.m_event =
        CDevToolsEvent{method->get<std::string>(), std::move(sessionId), std::move(*params)};
    return parsed;
}

bool EndsTab(const CDevToolsEvent& event, const std::string& targetId,
             const std::string& sessionId) {
    // An empty session means no tab is watched. Without this check the browser's own events, whose
    // session is also empty, would pass the comparison below.
    if (sessionId.empty()) {
        return false;
    }
    // An event sent within the watched session ends it only by this method.
    if (event.m_strSessionId == sessionId) {
        return event.m_strMethod == "Inspector.detached";
    }
    // Events of other tabs' sessions are ignored; from here on only the browser's own events are
    // left.
    if (!event.m_strSessionId.empty()) {
        return false;
    }
    // These name the tab by target id in their params, so the same event about another tab does
    // not match.
    if (event.m_strMethod == "Target.targetDestroyed" ||
        event.m_strMethod == "Target.targetCrashed") {
        return TextMember(event.m_params, "targetId") == targetId;
    }
    // The ended session is named in the params, not in the event's own session id, which is empty
    // here.
    return event.m_strMethod == "Target.detachedFromTarget" &&
           TextMember(event.m_params, "sessionId") == sessionId;
}

}  // namespace kova
