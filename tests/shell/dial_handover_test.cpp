// The running instance's side of the dial hand-over over the real channel: only "DIAL " and a
// dialable number reaches the main loop; messages too long, cut short, doubled, malformed or
// never sent are refused without holding up the next sender.
#include "shell/dial_handover.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/data_folder.h"
#include "support/fake_main_loop.h"
#include "support/raw_channel_sender.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"

namespace kova {
namespace {

// Runs a real CDialHandover against a fake main loop and a temporary environment, and sends to it
// either raw bytes or a proper HandOverDial. A test starts the channel, sends, and checks the
// reply and the log; Dialled then runs the loop's pending work and returns the numbers that
// arrived. The members depend on their order: the handover is declared last, so it is built after
// the loop and the list its callback fills, and destroyed before them.
class DialHandoverTest : public ::testing::Test {
  protected:
    // Uses a new connection for each message. An empty result means that no answer came, as
    // opposed to REFUSED.
    std::string Exchange(const std::string& bytes, bool endSending) {
        test::CRawChannelSender sender(DialHandoverPath());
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
    // Searches the whole log as it stands now, so lines from earlier in the same test can match
    // too.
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
    struct Case {
        std::string m_strBytes;
        bool m_bEndSending;
        std::string m_strReply;
        std::string m_strLogged;
    };
    // A whole line that is no valid dial is answered with REFUSED; bytes that do not form exactly
    // one line in time or in size get no answer. The literal with the zero byte is split because
    // \0666 would be read as the octal escape \066 and a 6, and its length of 13 (8 + 1 + 3 + 1)
    // is given because a plain C string would end at the zero.
    const std::vector<Case> cases = {
        {"DIAL 5550100\n", false, "OK\n", "Dialling a handed-over number: 5550100"},
        {"DIAL +15550100\n", test::kSenderCanEndSendingAlone, "OK\n",
         "Dialling a handed-over number: +15550100"},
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
    // The cases share one running channel, so each also needs the refusals before it to have left
    // the channel working.
    for (const Case& c : cases) {
        EXPECT_EQ(Exchange(c.m_strBytes, c.m_bEndSending), c.m_strReply) << c.m_strLogged;
        EXPECT_TRUE(Logged(c.m_strLogged)) << c.m_strLogged;
    }
    // The list is compared once, after the last case, so a number let through by any refused
    // message would show up here.
    EXPECT_EQ(Dialled(), (std::vector<std::string>{"5550100", "+15550100"}));
    EXPECT_TRUE(test::OnlyTheUserMayReach(DialHandoverPath()));
}

TEST_F(DialHandoverTest, ASilentSenderIsDroppedInTimeAndTheNextIsHeard) {
    ASSERT_TRUE(m_handover.Start());
    // Connects first and sends nothing, so the dial below has to get past a connection that is
    // already waiting.
    test::CRawChannelSender silent(DialHandoverPath());
    ASSERT_TRUE(silent.IsConnected());

    std::string failure;
    EXPECT_TRUE(HandOverDial("2001", failure)) << failure;
    EXPECT_EQ(silent.Reply(), "");
    EXPECT_TRUE(Logged("Refused a message that did not come in time"));
    EXPECT_EQ(Dialled(), (std::vector<std::string>{"2001"}));
}

#ifdef _WIN32
TEST_F(DialHandoverTest, ASecondChannelIsRefusedWhileTheFirstServesAndTakenOnceItCloses) {
    ASSERT_TRUE(m_handover.Start());
    {
        // Another process of the user that wrongly thinks it holds the guard.
        CDialHandover second(m_loop, [](const std::string&) {});
        // The failed start must not disturb the first channel, which still has to take 2002 below.
        EXPECT_FALSE(second.Start());
        EXPECT_TRUE(Logged("No channel for dials from links: CreateNamedPipeW "));
    }
    std::string failure;
    EXPECT_TRUE(HandOverDial("2002", failure)) << failure;
    // 2002 has been accepted but the loop has not run yet; the final check expects it to arrive
    // even though its channel is stopped.
    m_handover.Stop();
    EXPECT_FALSE(HandOverDial("2003", failure));

    CDialHandover later(m_loop, [this](const std::string& n) { m_dialled.push_back(n); });
    ASSERT_TRUE(later.Start());
    EXPECT_TRUE(HandOverDial("2004", failure)) << failure;
    EXPECT_EQ(Dialled(), (std::vector<std::string>{"2002", "2004"}));
}
#else
TEST_F(DialHandoverTest, ALeftOverSocketIsReplacedAndAnythingElseKeepsTheChannelShut) {
    {
        // As a run that ended without closing its channel leaves it.
        CDialHandover earlier(m_loop, [](const std::string&) {});
        ASSERT_TRUE(earlier.Start());
        const std::string path = DialHandoverPath();
        // Moving the socket away hides it from Stop, which removes the socket at its path. Moved
        // back afterwards, it is a socket file that nobody listens on.
        ASSERT_EQ(::rename(path.c_str(), (path + ".kept").c_str()), 0);
        earlier.Stop();
        ASSERT_EQ(::rename((path + ".kept").c_str(), path.c_str()), 0);
    }
    ASSERT_TRUE(m_handover.Start());
    std::string failure;
    EXPECT_TRUE(HandOverDial("2002", failure)) << failure;
    EXPECT_EQ(Dialled(), (std::vector<std::string>{"2002"}));
    // Also clears the path, so that the write below creates an ordinary file there.
    m_handover.Stop();
    struct stat info {};
    EXPECT_NE(::lstat(DialHandoverPath().c_str(), &info), 0) << "Stop removes its own socket";

    test::WriteFile(DialHandoverPath(), "not a socket");
    EXPECT_FALSE(m_handover.Start());
    EXPECT_TRUE(Logged("No channel for dials from links: something else is at "));
    EXPECT_FALSE(HandOverDial("2003", failure));
}
#endif

}  // namespace
}  // namespace kova
