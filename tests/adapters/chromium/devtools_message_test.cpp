// Reading the browser's messages: replies and events, and malformed messages rejected.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "adapters/chromium/devtools_message.h"

namespace kova {
namespace {

struct ParseCase {
    const char* name;
    const char* text;
    // "reply <id> <result dump>", "error <id> <text>", "event <method> <session> <params dump>"
    // or "rejected".
    const char* read;
};

std::string Summary(const std::optional<CDevToolsMessage>& message) {
    if (!message) {
        return "rejected";
    }
    if (message->m_reply) {
        const CDevToolsReply& reply = *message->m_reply;
        return reply.m_strError
                   ? "error " + std::to_string(reply.m_nId) + " " + *reply.m_strError
                   : "reply " + std::to_string(reply.m_nId) + " " + reply.m_result.dump();
    }
    const CDevToolsEvent& event = *message->m_event;
    return "event " + event.m_strMethod + " " + event.m_strSessionId + " " + event.m_params.dump();
}

const ParseCase kParseCases[] = {
    {"Reply", R"({"id":7,"result":{"a":1}})", R"(reply 7 {"a":1})"},
    {"ReplyOfATab", R"({"id":8,"result":{},"sessionId":"S"})", "reply 8 {}"},
    {"ReplyWithoutResult", R"({"id":9})", "reply 9 {}"},
    {"Error", R"({"id":3,"error":{"code":-32001,"message":"Session with given id not found."}})",
     "error 3 Session with given id not found. (-32001)"},
    {"ErrorWithoutText", R"({"id":3,"error":"x"})", "error 3 protocol error"},
    {"BrowserEvent", R"({"method":"Target.targetDestroyed","params":{"targetId":"T"}})",
     R"(event Target.targetDestroyed  {"targetId":"T"})"},
    {"TabEvent",
     R"({"method":"Page.frameStoppedLoading","params":{"frameId":"F"},"sessionId":"S"})",
     R"(event Page.frameStoppedLoading S {"frameId":"F"})"},
    {"EventWithoutParams", R"({"method":"Inspector.detached"})", "event Inspector.detached  {}"},
    {"NotJson", "{\"id\":", "rejected"},
    {"NotAnObject", "[1,2]", "rejected"},
    {"IdNotANumber", R"({"id":"1","result":{}})", "rejected"},
    {"IdNotWhole", R"({"id":1.5,"result":{}})", "rejected"},
    {"ResultNotAnObject", R"({"id":1,"result":[1]})", "rejected"},
    {"MethodNotText", R"({"method":5,"params":{}})", "rejected"},
    {"ParamsNotAnObject", R"({"method":"a","params":"b"})", "rejected"},
    {"SessionNotText", R"({"method":"a","sessionId":1})", "rejected"},
    {"NeitherIdNorMethod", R"({"params":{}})", "rejected"},
};

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, ReadsRepliesAndEventsAndRejectsMalformedMessages) {
    EXPECT_EQ(Summary(ParseDevToolsMessage(GetParam().text)), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Messages, ParseTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace kova
