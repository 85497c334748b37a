// The headless client's standard streams: lines cleaned of control characters, and a reader
// that goes away and comes back.
#include "adapters/headless/headless_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>

#include "foundation/data_folder.h"
#include "platform/posix/unique_fd.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

using namespace std::string_literals;

std::string ReadAvailable(int fd) {
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<std::size_t>(got));
    }
    return text;
}

TEST(HeadlessOutputTest, WholeLinesArriveWithTheirControlCharactersBlanked) {
    const struct {
        std::string written;
        bool flushed;
        std::string arrived;
    } cases[] = {
        {"Status: \x1b[2J\aOK\r\n", false, "Status:  [2J OK \n"},
        {"a\0b\tc\n"s, false, "a b\tc\n"},
        {"two\nlines\n", false, "two\nlines\n"},
        // A line waits for its break, or for a flush.
        {"half", false, ""},
        {"half\x1b", true, "half "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
        const CUniqueFd reader(ends[0]);
        const CUniqueFd writer(ends[1]);
        {
            CHeadlessOutputBuffer buffer(writer.Get(), "a pipe");
            std::ostream out(&buffer);
            out << c.written;
            if (c.flushed) {
                out << std::flush;
            }
            EXPECT_EQ(ReadAvailable(reader.Get()), c.arrived);
        }
        // What is left is written when the buffer goes.
        ReadAvailable(reader.Get());
    }
}

// A FIFO whose reader goes away and another comes: the lines meanwhile are lost, one log line
// says so, and the stream carries on to the new reader.
TEST(HeadlessOutputTest, AReaderThatGoesIsLoggedOnceAndOneThatComesIsWrittenTo) {
    test::TempEnvironment env;
    const auto previous = std::signal(SIGPIPE, SIG_IGN);  // as the client has it
    const std::string path = env.Root() + "/fifo";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    CUniqueFd reader(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    const CUniqueFd writer(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_TRUE(reader && writer);
    CHeadlessOutputBuffer buffer(writer.Get(), "standard output");
    std::ostream out(&buffer);

    out << "first\n" << std::flush;
    EXPECT_EQ(ReadAvailable(reader.Get()), "first\n");
    reader.Reset();
    out << "lost\n" << std::flush;
    out << "lost too\n" << std::flush;
    EXPECT_TRUE(out.good());
    reader.Reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    out << "again\n" << std::flush;
    EXPECT_EQ(ReadAvailable(reader.Get()), "again\n");

    const std::string log = test::ReadFile(GetLogFilePath());
    const std::string line =
        "CHeadlessOutputBuffer::sync. standard output cannot be written (Broken pipe): its lines "
        "are lost until a write succeeds again\r\n";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << "logged more than once: " << log;
    std::signal(SIGPIPE, previous);
}

}  // namespace
}  // namespace kova
