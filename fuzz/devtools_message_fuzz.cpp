// Arbitrary bytes as the browser's pipe: cut at NUL bytes in two reads, every message read as a
// DevTools reply or event and every reply as an evaluation result. Nothing may throw or crash;
// the pieces are exactly the NUL-separated parts of the bytes; a message read once reads the
// same after being written out again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "adapters/chromium/devtools_message.h"
#include "adapters/chromium/nul_splitter.h"
#include "adapters/chromium/page_scripts.h"

namespace {

std::vector<std::string> NonEmptyParts(const std::string& bytes) {
    std::vector<std::string> parts;
    std::string part;
    for (const char byte : bytes) {
        if (byte == '\0') {
            if (!part.empty()) {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part.push_back(byte);
        }
    }
    return parts;
}

// The message as the browser could have written it.
std::string Rewritten(const kova::CDevToolsMessage& message) {
    nlohmann::json json;
    if (message.m_reply) {
        json["id"] = message.m_reply->m_nId;
        if (message.m_reply->m_strError) {
            json["error"] = {{"message", *message.m_reply->m_strError}};
        } else {
            json["result"] = message.m_reply->m_result;
        }
    } else {
        json["method"] = message.m_event->m_strMethod;
        json["params"] = message.m_event->m_params;
        if (!message.m_event->m_strSessionId.empty()) {
            json["sessionId"] = message.m_event->m_strSessionId;
        }
    }
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    kova::CNulSplitter splitter;
    std::vector<std::string> messages = splitter.Feed(bytes.data(), cut);
    for (std::string& message : splitter.Feed(bytes.data() + cut, size - cut)) {
        messages.push_back(std::move(message));
    }
    std::vector<std::string> expected = NonEmptyParts(bytes);
    // The unfinished tail waits for more bytes.
    const std::size_t tailStart =
        bytes.rfind('\0') == std::string::npos ? 0 : bytes.rfind('\0') + 1;
    if (splitter.Pending() != size - tailStart) {
        __builtin_trap();
    }
    if (messages != expected) {
        __builtin_trap();
    }
    for (const std::string& text : messages) {
        const std::optional<kova::CDevToolsMessage> message = kova::ParseDevToolsMessage(text);
        if (!message) {
            continue;
        }
        if (message->m_reply.has_value() == message->m_event.has_value()) {
            __builtin_trap();
        }
        if (message->m_event && !message->m_event->m_params.is_object()) {
            __builtin_trap();
        }
        if (message->m_reply && !message->m_reply->m_strError) {
            kova::EvaluationOutcome(message->m_reply->m_result);
        }
        const std::optional<kova::CDevToolsMessage> again =
            kova::ParseDevToolsMessage(Rewritten(*message));
        if (!again || Rewritten(*again) != Rewritten(*message)) {
            __builtin_trap();
        }
    }
    return 0;
}
