// The browser pipe's transport: the messages of every stream through real pipes and the reader
// thread, NUL-terminated sends that never interleave, and end of file as the browser gone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "adapters/chromium/pipe_transport.h"
#include "chromium_fake_peer.h"
#include "split_cases.h"
#include "support/wait_for.h"

namespace kova {
namespace {

using test::kSplitCases;
using test::SplitCase;
using test::Z;
using ::testing::ElementsAreArray;

class TransportOfStreamsTest : public ::testing::TestWithParam<SplitCase> {};

// The same bytes through real pipes and the reader thread.
TEST_P(TransportOfStreamsTest, DeliversTheSplittersMessages) {
    test::CFakeDevToolsPeer peer;
    std::mutex mutex;
    std::vector<std::string> messages;
    CPipeTransport transport(peer.TakeClientReadEnd(), peer.TakeClientWriteEnd(),
                             {[&](std::string message) {
                                  std::lock_guard lock(mutex);
                                  messages.push_back(std::move(message));
                              },
                              [] {}});
    for (const std::string& chunk : GetParam().chunks) {
        peer.WriteRaw(chunk);
    }
    ASSERT_TRUE(test::WaitFor([&] {
        std::lock_guard lock(mutex);
        return messages.size() >= GetParam().messages.size();
    }));
    std::lock_guard lock(mutex);
    EXPECT_THAT(messages, ElementsAreArray(GetParam().messages));
}

INSTANTIATE_TEST_SUITE_P(Framing, TransportOfStreamsTest, ::testing::ValuesIn(kSplitCases),
                         [](const auto& param) { return std::string(param.param.name); });

class TransportTest : public ::testing::Test {
  protected:
    std::vector<std::string> Received() {
        std::lock_guard lock(m_mutex);
        return m_received;
    }
    CPipeTransport::Callbacks Recording() {
        return {[this](std::string message) {
                    std::lock_guard lock(m_mutex);
                    // Closing is reported only after the last message.
                    EXPECT_EQ(m_nClosed.load(), 0);
                    m_received.push_back(std::move(message));
                },
                [this] { ++m_nClosed; }};
    }

    test::CFakeDevToolsPeer m_peer;
    std::mutex m_mutex;
    std::vector<std::string> m_received;
    std::atomic<int> m_nClosed{0};
};

TEST_F(TransportTest, EndOfFileReportsClosedOnceAfterTheLastMessage) {
    CPipeTransport transport(m_peer.TakeClientReadEnd(), m_peer.TakeClientWriteEnd(), Recording());
    m_peer.WriteRaw(Z("last") + "cut short");
    m_peer.CloseMessages();
    ASSERT_TRUE(test::WaitFor([&] { return m_nClosed.load() == 1; }));
    EXPECT_THAT(Received(), ElementsAreArray({"last"}));
}

TEST_F(TransportTest, SendsFromManyThreadsArriveWholeEachWithItsNul) {
    m_peer.SetResponder([](const nlohmann::json&) { return std::nullopt; });
    CPipeTransport transport(m_peer.TakeClientReadEnd(), m_peer.TakeClientWriteEnd(), Recording());
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::vector<std::thread> senders;
    for (int thread = 0; thread < kThreads; ++thread) {
        senders.emplace_back([&, thread] {
            for (int n = 0; n < kEach; ++n) {
                // Long enough that an unguarded write could be cut by another thread's.
                nlohmann::json message = {{"id", thread * kEach + n},
                                          {"pad", std::string(3000, 'a' + thread)}};
                EXPECT_TRUE(transport.Send(message.dump()));
            }
        });
    }
    for (std::thread& sender : senders) {
        sender.join();
    }
    ASSERT_TRUE(test::WaitFor([&] { return m_peer.RawCommands().size() == kThreads * kEach; }));
    std::vector<bool> seen(kThreads * kEach);
    for (const nlohmann::json& command : m_peer.Commands()) {
        ASSERT_TRUE(command.is_object()) << "a message was cut or mixed with another";
        const int id = command["id"];
        EXPECT_EQ(command["pad"], std::string(3000, 'a' + id / kEach));
        seen[id] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), kThreads * kEach);
}

TEST_F(TransportTest, SendToAPeerThatIsGoneFailsInsteadOfEndingTheClient) {
    int commands[2];
    ASSERT_EQ(::pipe2(commands, O_CLOEXEC), 0);
    ::close(commands[0]);  // nobody reads: a write raises SIGPIPE unless it is ignored
    CPipeTransport transport(m_peer.TakeClientReadEnd(), CUniqueFd(commands[1]), Recording());
    EXPECT_FALSE(transport.Send(std::string(100000, 'x')));
    transport.CloseCommands();
    EXPECT_FALSE(transport.Send("{}"));
}

TEST_F(TransportTest, DestroyingItClosesTheCommandPipeWithoutReportingClosed) {
    {
        CPipeTransport transport(m_peer.TakeClientReadEnd(), m_peer.TakeClientWriteEnd(),
                                 Recording());
        EXPECT_TRUE(transport.Send("{\"id\":1}"));
    }
    EXPECT_TRUE(test::WaitFor([&] { return m_peer.CommandsEnded(); }));
    EXPECT_THAT(m_peer.RawCommands(), ElementsAreArray({"{\"id\":1}"}));
    EXPECT_EQ(m_nClosed.load(), 0);
}

}  // namespace
}  // namespace kova
