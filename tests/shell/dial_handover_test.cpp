// The running instance's side of the dial hand-over over a real socket: only "DIAL " and a
// dialable number reaches the main loop; messages too long, cut short, doubled, malformed or
// never sent are refused without holding up the next sender.
#include "shell/dial_handover.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/data_folder.h"
#include "platform/posix/unique_fd.h"
#include "support/fake_main_loop.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"

namespace kova {
namespace {

using namespace std::chrono_literals;

// A sender of its own making: connected to the channel, it writes what a test asks.
class CRawSender {
  public:
    explicit CRawSender(const std::string& path) : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        m_bConnected = ::connect(m_fd.Get(), reinterpret_cast<const sockaddr*>(&address),
                                 sizeof(address)) == 0;
    }
    bool IsConnected() const { return m_bConnected; }
    void Send(const std::string& bytes) {
        ASSERT_EQ(::send(m_fd.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    void EndSending() { ::shutdown(m_fd.Get(), SHUT_WR); }
    // Everything the channel wrote before it closed the connection.
    std::string Reply() {
        std::string reply;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        for (;;) {
            pollfd fd{m_fd.Get(), POLLIN, 0};
            if (std::chrono::steady_clock::now() > deadline || ::poll(&fd, 1, 100) < 0) {
                return reply + "<no end>";
            }
            char chunk[512];
            const ssize_t got = ::recv(m_fd.Get(), chunk, sizeof(chunk), MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno == ECONNRESET)) {
                return reply;
            }
            if (got > 0) {
                reply.append(chunk, static_cast<std::size_t>(got));
            }
        }
    }

  private:
    CUniqueFd m_fd;
    bool m_bConnected = false;
};

class DialHandoverTest : public ::testing::Test {
  protected:
    std::string Exchange(const std::string& bytes, bool endSending) {
        CRawSender sender(DialHandoverPath());
        EXPECT_TRUE(sender.IsConnected());
        sender.Send(bytes);
        if (endSending) {
            sender.EndSending();
        }
        return sender.Reply();
    }
    std::vector<std::string> Dialled() {
        m_loop.RunPending();
        return m_dialled;
    }
    static bool Logged(const std::string& part) {
        return test::ReadFile(GetLogFilePath()).find(part) != std::string::npos;
    }

    test::TempEnvironment m_env;
    test::FakeMainLoop m_loop;
    std::vector<std::string> m_dialled;
    CDialHandover m_handover{m_loop, [this](const std::string& n) { m_dialled.push_back(n); }};
};

TEST_F(DialHandoverTest, OnlyADialOfANumberReachesTheMainLoop) {
    ASSERT_TRUE(m_handover.Start());
    struct stat info {};
    ASSERT_EQ(::stat(DialHandoverPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    struct Case {
        std::string m_strBytes;
        bool m_bEndSending;
        std::string m_strReply;
        std::string m_strLogged;
    };
    const std::vector<Case> cases = {
        {"DIAL 5550100\n", false, "OK\n", "Dialling a handed-over number: 5550100"},
        {"DIAL +15550100\n", true, "OK\n", "Dialling a handed-over number: +15550100"},
        {"dial 555\n", false, "REFUSED\n", "Refused a message: dial 555"},
        {"DIAL \n", false, "REFUSED\n", "Refused a message: DIAL "},
        {"DIAL 555 666\n", false, "REFUSED\n", "Refused a message: DIAL 555 666"},
        {std::string("DIAL 555\0"
                     "666\n",
                     13),
         false, "REFUSED\n", "Refused a message: DIAL 555 666"},
        {"DIAL 555\r\n", false, "REFUSED\n", "Refused a message: DIAL 555 "},
        {"DIAL 1-800\n", false, "REFUSED\n", "Refused a message: DIAL 1-800"},
        {"DIAL " + std::string(60, '5') + "\n", false, "REFUSED\n", "Refused a message: DIAL 555"},
        {"DIAL " + std::string(251, '5'), false, "", "Refused a message too long"},
        {"DIAL 555\nDIAL 666\n", false, "", "Refused a message too long"},
        {"DIAL 555", true, "", "Refused a message cut short"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Exchange(c.m_strBytes, c.m_bEndSending), c.m_strReply) << c.m_strLogged;
        EXPECT_TRUE(Logged(c.m_strLogged)) << c.m_strLogged;
    }
    EXPECT_EQ(Dialled(), (std::vector<std::string>{"5550100", "+15550100"}));
}

TEST_F(DialHandoverTest, ASilentSenderIsDroppedInTimeAndTheNextIsHeard) {
    ASSERT_TRUE(m_handover.Start());
    CRawSender silent(DialHandoverPath());
    ASSERT_TRUE(silent.IsConnected());

    std::string failure;
    EXPECT_TRUE(HandOverDial("2001", failure)) << failure;
    EXPECT_EQ(silent.Reply(), "");
    EXPECT_TRUE(Logged("Refused a message that did not come in time"));
    EXPECT_EQ(Dialled(), (std::vector<std::string>{"2001"}));
}

TEST_F(DialHandoverTest, ALeftOverSocketIsReplacedAndAnythingElseKeepsTheChannelShut) {
    {
        // As a run that ended without closing its channel leaves it.
        CDialHandover earlier(m_loop, [](const std::string&) {});
        ASSERT_TRUE(earlier.Start());
        const std::string path = DialHandoverPath();
        ASSERT_EQ(::rename(path.c_str(), (path + ".kept").c_str()), 0);
        earlier.Stop();
        ASSERT_EQ(::rename((path + ".kept").c_str(), path.c_str()), 0);
    }
    ASSERT_TRUE(m_handover.Start());
    std::string failure;
    EXPECT_TRUE(HandOverDial("2002", failure)) << failure;
    EXPECT_EQ(Dialled(), (std::vector<std::string>{"2002"}));
    m_handover.Stop();
    struct stat info {};
    EXPECT_NE(::lstat(DialHandoverPath().c_str(), &info), 0) << "Stop removes its own socket";

    test::WriteFile(DialHandoverPath(), "not a socket");
    EXPECT_FALSE(m_handover.Start());
    EXPECT_TRUE(Logged("No channel for dials from links: something else is at "));
    EXPECT_FALSE(HandOverDial("2003", failure));
}

}  // namespace
}  // namespace kova
