// The command queue against the real kova-server over loopback: dropped files become the
// right request frames at the server, oldest first; stale files never reach it, and nothing
// is read while the extension is not registered.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "adapters/headless/headless_main_loop.h"
#include "foundation/data_folder.h"
#include "foundation/diagnostic_log.h"
#include "link/event_select.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"
#include "telephony/command_queue.h"
#include "tools/server_process.h"

namespace kova {
namespace {

// Each test writes command files with a chosen modification time into the data folder, lets the
// queue find them, and reads the server's error output for the request that came of them. The
// queue sends through the shared engine and line state, so Register has to come before any file is
// taken. The headless loop is never run: the tests wait on server output, the files and the log
// instead.
constexpr std::uint32_t kPollMs = 100;
constexpr std::time_t kOld = 1'600'000'000;

class CommandQueueServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GetDataFolder(m_strFolder);
        ASSERT_EQ(engine.Connect(
                      "127.0.0.1", std::to_string(server.Port()), [](const CCtiMessage&) {},
                      CEventSelect::kConnectTimeoutMs),
                  0);
        server.WaitForLine("client ");
    }

    // The message handler given to Connect is empty, so nothing carries the server's answer into
    // the line state; it is set by hand here.
    void Register() {
        ASSERT_GT(engine.RequestRegister("201", CEventSelect::kRequestTimeoutMs), 0);
        // This line also begins with "client 1 <- Request", so it is consumed here; otherwise
        // NextRequest would return the registration.
        server.WaitForErrorLine("client 1 <- RequestRegister");
        // The number goes in before the flag, so a queue already started never finds the line
        // registered without its DN.
        line.SetRegisteredDN("201");
        line.SetRegistered(true);
    }

    void Drop(const std::string& name, const std::string& content, std::time_t when) {
        const std::string path = m_strFolder + "/" + name;
        test::WriteFile(path, content + "\r\n");
        const timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    bool Exists(const std::string& name) const {
        struct stat info {};
        return ::lstat((m_strFolder + "/" + name).c_str(), &info) == 0;
    }

    // The next request frame the server received, without the request id.
    std::string NextRequest() {
        // "client 1 <- RequestMakeCall id 7 [201, 202]" becomes "RequestMakeCall [201, 202]". A
        // line of another shape is returned whole, so that the failed comparison shows it.
        const std::string frame = server.WaitForErrorLine("client 1 <- Request");
        const auto match = test::CServerProcess::Match(frame, R"(<- (\w+) id \d+ (\[[^\]]*\]))");
        return match.size() == 3 ? match[1] + " " + match[2] : frame;
    }

    test::TempEnvironment env;
    test::CServerProcess server{{"--verbose"}};
    CHeadlessMainLoop loop;
    CEventSelect engine{loop};
    CLineState line;
    // Declared after the engine and line it refers to, so it is destroyed before them.
    CCommandQueue queue{engine, line, kPollMs};
    std::string m_strFolder;
};

TEST_F(CommandQueueServerTest, DroppedFilesBecomeTheirRequestsAtTheServer) {
    Register();
    queue.StartCommandQueue();
    struct Case {
        std::string content;
        std::string request;
    };
    // Brackets are dropped from numbers, a verb may be in lower case, and what follows DIAL's
    // number is passed on as one argument.
    const std::vector<Case> cases = {
        {"DIAL (0123) 456 xyz", "RequestMakeCall [201, 0123, 456 xyz]"},
        {"fwda 0(800)", "RequestSetForward [201, 0800, 0]"},
        {"UDAT ticket-42", "RequestAttachUserData [201, 0, ticket-42]"},
        {"CFWD", "RequestCancelForward [201, 0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        Drop("cmd.kov", c.content, kOld);
        EXPECT_EQ(NextRequest(), c.request);
        // The next case reuses the name, so the queue must have finished with this file first.
        ASSERT_TRUE(test::WaitFor([&] { return !Exists("cmd.kov"); }));
    }
    // CancelForward is the last case, so once its log line is there the first case's MakeCall line
    // can be checked without waiting.
    ASSERT_TRUE(test::WaitFor([&] {
        return test::ReadFile(GetLogFilePath())
                   .find("CMainDlg::CheckCommandQueue. CancelForward. RequestID: ") !=
               std::string::npos;
    }));
    EXPECT_NE(
        test::ReadFile(GetLogFilePath()).find("CMainDlg::CheckCommandQueue. MakeCall. RequestID: "),
        std::string::npos);
}

TEST_F(CommandQueueServerTest, TwoFilesAreHandledOldestFirst) {
    Register();
    // Both the names and the order of writing would put 203 first; only the modification times, 60
    // seconds apart, put 202 first.
    Drop("a.kov", "DIAL 203", kOld + 60);
    Drop("b.kov", "DIAL 202", kOld);
    queue.StartCommandQueue();
    EXPECT_EQ(NextRequest(), "RequestMakeCall [201, 202]");
    EXPECT_EQ(NextRequest(), "RequestMakeCall [201, 203]");
}

TEST_F(CommandQueueServerTest, StaleFilesAreDeletedAtStartUpWithoutReachingTheServer) {
    Drop("old1.kov", "DIAL 202", kOld);
    Drop("old2.kov", "HGUP", kOld);
    queue.DeleteStaleCommandFiles();
    EXPECT_FALSE(Exists("old1.kov"));
    EXPECT_FALSE(Exists("old2.kov"));

    Register();
    queue.StartCommandQueue();
    Drop("new.kov", "ANSR", kOld);
    // The first request after the registration is the new file's.
    EXPECT_EQ(NextRequest(), "RequestAnswerCall [201, 0]");
}

TEST_F(CommandQueueServerTest, NothingIsReadWhileUnregistered) {
    Drop("wait.kov", "DIAL 204", kOld);
    queue.StartCommandQueue();
    for (int i = 0; i < 3; ++i) {
        // Called directly, so the result does not depend on whether a poll came round in time.
        queue.CheckCommandQueue();
    }
    EXPECT_TRUE(Exists("wait.kov"));

    Register();
    EXPECT_EQ(NextRequest(), "RequestMakeCall [201, 204]");
    EXPECT_TRUE(test::WaitFor([&] { return !Exists("wait.kov"); }));
}

}  // namespace
}  // namespace kova
