// The DevTools protocol's messages: commands we send, and the replies and events we read. A
// message with an id is a reply, one without is an event; a session id says which attached tab
// it belongs to (none: the browser itself).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace kova {

struct CDevToolsReply {
    std::int64_t m_nId = 0;
    nlohmann::json m_result;                // an object; empty when the command failed
    std::optional<std::string> m_strError;  // the protocol's error text, when it failed
    std::int64_t m_nErrorCode = 0;          // the protocol's error code, when it gave one
};

// The error code of a command sent to a session that no longer exists (its tab detached).
inline constexpr std::int64_t kSessionNotFound = -32001;

struct CDevToolsEvent {
    std::string m_strMethod;
    std::string m_strSessionId;  // empty for the browser's own events
    nlohmann::json m_params;     // an object
};

struct CDevToolsMessage {
    std::optional<CDevToolsReply> m_reply;
    std::optional<CDevToolsEvent> m_event;
};

// A command's text: {"id", "method", "params", "sessionId" when not empty}; nullopt when a
// text in it is not valid UTF-8, which JSON cannot carry (it is refused, never altered).
std::optional<std::string> CommandText(std::int64_t id, const std::string& method,
                                       const nlohmann::json& params, const std::string& sessionId);

// The text as a JSON string in ASCII ("..." with every other character escaped as \uXXXX);
// nullopt when it is not valid UTF-8.
std::optional<std::string> JsonString(const std::string& text);

// The text member of an object; empty when it is missing or not a text.
std::string TextMember(const nlohmann::json& object, const char* name);

// Whether the event says that the tab of this target, attached with this session, is gone for
// us: its session detached, or the target crashed or was destroyed.
bool EndsTab(const CDevToolsEvent& event, const std::string& targetId,
             const std::string& sessionId);

// Reads one message; nullopt when the text is not a well-formed reply or event. Never throws.
std::optional<CDevToolsMessage> ParseDevToolsMessage(const std::string& text);

}  // namespace kova
