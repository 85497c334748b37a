// The DevTools protocol over the pipe: commands matched to their replies by id whatever the
// order, errors and time-outs as failures, events in order, and the end of the pipe.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>

#include "adapters/chromium/devtools_client.h"
#include "chromium_fake_peer.h"
#include "support/wait_for.h"

namespace kova {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

class ProtocolTest : public ::testing::Test {
  protected:
    void Start() {
        m_client = std::make_unique<CDevToolsClient>(
            m_peer.TakeClientReadEnd(), m_peer.TakeClientWriteEnd(),
            CDevToolsClient::Callbacks{[this](CDevToolsEvent event) {
                                           std::lock_guard lock(m_mutex);
                                           m_events.push_back(std::move(event));
                                       },
                                       [this] { ++m_nClosed; }});
    }
    std::vector<CDevToolsEvent> Events() {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    // The id the peer saw on the nth command.
    std::int64_t IdOf(std::size_t n) { return m_peer.Commands().at(n)["id"]; }

    test::CFakeDevToolsPeer m_peer;  // first: it outlives the client's pipe ends
    std::mutex m_mutex;
    std::vector<CDevToolsEvent> m_events;
    std::atomic<int> m_nClosed{0};
    std::unique_ptr<CDevToolsClient> m_client;
};

TEST_F(ProtocolTest, CommandCarriesIdMethodParamsAndSessionOnlyForATab) {
    m_peer.SetResponder([](const json&) { return json::object(); });
    Start();
    EXPECT_TRUE(m_client->Call("Target.getTargets", json::object(), "", 2s).Ok());
    EXPECT_TRUE(m_client->Call("Page.navigate", {{"url", "http://h/"}}, "S1", 2s).Ok());
    const std::vector<json> commands = m_peer.Commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_FALSE(commands[0].contains("sessionId"));
    EXPECT_EQ(commands[1]["sessionId"], "S1");
    EXPECT_EQ(commands[1]["params"]["url"], "http://h/");
    EXPECT_EQ(commands[1]["method"], "Page.navigate");
    EXPECT_NE(commands[0]["id"], commands[1]["id"]);
}

// JSON carries only UTF-8: such a command is refused as it stands, never sent altered.
TEST_F(ProtocolTest, ACommandWithATextThatIsNotUtf8FailsAndIsNotSent) {
    m_peer.SetResponder([](const json&) { return json::object(); });
    Start();
    EXPECT_EQ(
        m_client->Call("Runtime.evaluate", {{"expression", "'Caf\xE9'"}}, "S1", 2s).m_strError,
        "Runtime.evaluate: a text of the command is not valid UTF-8");
    EXPECT_TRUE(
        m_client->Call("Runtime.evaluate", {{"expression", "'Caf\xC3\xA9'"}}, "S1", 2s).Ok());
    const std::vector<json> commands = m_peer.Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0]["params"]["expression"], "'Caf\xC3\xA9'");
}

TEST_F(ProtocolTest, RepliesInAnotherOrderReachTheirOwnCallers) {
    m_peer.SetResponder([](const json&) { return std::nullopt; });
    Start();
    auto first = std::async(std::launch::async,
                            [&] { return m_client->Call("First", json::object(), "", 10s); });
    ASSERT_TRUE(test::WaitFor([&] { return m_peer.Commands().size() == 1; }));
    auto second = std::async(std::launch::async,
                             [&] { return m_client->Call("Second", json::object(), "", 10s); });
    ASSERT_TRUE(test::WaitFor([&] { return m_peer.Commands().size() == 2; }));
    m_peer.Emit({{"id", IdOf(1)}, {"result", {{"which", "second"}}}});
    m_peer.Emit({{"id", IdOf(0)}, {"error", {{"code", -32601}, {"message", "no such method"}}}});
    const CDevToolsResult firstResult = first.get();
    EXPECT_EQ(firstResult.m_strError, "no such method (-32601)");
    EXPECT_EQ(second.get().m_result, json({{"which", "second"}}));
}

TEST_F(ProtocolTest, UnansweredCommandTimesOutAndItsLateReplyIsDropped) {
    m_peer.SetResponder([](const json& command) -> std::optional<json> {
        if (command["method"] == "Slow") {
            return std::nullopt;
        }
        return json{{"ok", true}};
    });
    Start();
    const CDevToolsResult slow = m_client->Call("Slow", json::object(), "", 50ms);
    EXPECT_EQ(slow.m_strError, "Slow timed out after 50 ms");
    m_peer.Emit({{"id", IdOf(0)}, {"result", {{"late", true}}}});
    EXPECT_EQ(m_client->Call("Fast", json::object(), "", 2s).m_result, json({{"ok", true}}));
}

TEST_F(ProtocolTest, EventsPassOnInOrderAndMalformedMessagesAreSkipped) {
    Start();
    m_peer.Event("Target.targetCreated", {{"targetInfo", {{"targetId", "T"}}}});
    m_peer.WriteRaw(std::string("not json") + '\0' + "[]" + '\0');
    m_peer.Event("Page.frameStoppedLoading", {{"frameId", "F"}}, "S1");
    ASSERT_TRUE(test::WaitFor([&] { return Events().size() == 2; }));
    const std::vector<CDevToolsEvent> events = Events();
    EXPECT_EQ(events[0].m_strMethod, "Target.targetCreated");
    EXPECT_EQ(events[0].m_strSessionId, "");
    EXPECT_EQ(events[1].m_strSessionId, "S1");
    EXPECT_EQ(events[1].m_params, json({{"frameId", "F"}}));
}

TEST_F(ProtocolTest, EndOfPipeFailsTheWaitingCallAndEveryLaterOne) {
    m_peer.SetResponder([](const json&) { return std::nullopt; });
    Start();
    auto waiting = std::async(std::launch::async, [&] {
        return m_client->Call("Page.navigate", json::object(), "S1", 10s);
    });
    ASSERT_TRUE(test::WaitFor([&] { return m_peer.Commands().size() == 1; }));
    m_peer.CloseMessages();
    EXPECT_EQ(waiting.get().m_strError, "the browser is gone");
    EXPECT_TRUE(test::WaitFor([&] { return m_nClosed.load() == 1; }));
    EXPECT_TRUE(m_client->Closed());
    EXPECT_EQ(m_client->Call("Page.enable", json::object(), "S1", 10s).m_strError,
              "the browser is gone");
    EXPECT_EQ(m_peer.Commands().size(), 1u);
}

}  // namespace
}  // namespace kova
