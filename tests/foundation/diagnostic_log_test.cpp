// The diagnostic log: the line format, real lines, many writers at once, deletion and modes,
// and a log moved by a change of environment or by another process.
#include "foundation/diagnostic_log.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/data_folder.h"
#include "support/captured_stderr.h"
#include "support/fifo_trap.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

using namespace std::string_literals;

std::vector<std::string> Lines(const std::string& log) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2) {
        lines.push_back(log.substr(at, end - at));
    }
    EXPECT_EQ(at, log.size()) << "the log ends inside a line";
    return lines;
}

const std::regex kPrefix(R"(^(\d{2})/(\d{2})/(\d{4,}) (\d{2}):(\d{2}):(\d{2}):(\d{4}) )");

TEST(DiagnosticLogTest, FormatsTheTimeThenTheTextThenCrLf) {
    const struct {
        LogTime when;
        std::string text;
        std::string line;
    } cases[] = {
        {{1, 1, 2012, 9, 3, 7, 5}, "x", "01/01/2012 09:03:07:0005 x\r\n"},
        {{3, 2, 2011, 14, 5, 9, 45},
         "CMainDlg::OnInitDialog",
         "03/02/2011 14:05:09:0045 CMainDlg::OnInitDialog\r\n"},
        {{31, 12, 10999, 23, 59, 59, 999}, "", "31/12/10999 23:59:59:0999 \r\n"},
        // Values wider than their field are written whole, as printf writes them.
        {{123, 0, 7, 100, 4294967295u, 60, 12345}, "t", "123/00/7 100:4294967295:60:12345 t\r\n"},
        // A text with its own line break is kept byte for byte; the writer adds its own.
        {{1, 1, 2012, 0, 0, 0, 0}, "a\r\nb\0c"s, "01/01/2012 00:00:00:0000 a\r\nb\0c\r\n"s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatLogLine(c.when, c.text), c.line);
    }
}

TEST(DiagnosticLogTest, ControlCharactersInsideALineBecomeBlanks) {
    test::TempEnvironment env;
    const struct {
        std::string text;
        std::string written;
    } cases[] = {
        {"caller 555\r\n01/01/2012 09:03:07:0005 forged",
         "caller 555  01/01/2012 09:03:07:0005 forged"},
        {"\nlead and trail\r", " lead and trail "},
        {"a\rb\nc", "a b c"},
        {"nothing to change", "nothing to change"},
        // What a terminal showing the log would obey: escapes, a bell, a NUL, a delete.
        {"dn \x1b]0;owned\x07\x1b[2J x", "dn  ]0;owned  [2J x"},
        {"nul\0in\177del"s, "nul in del"},
        {"\x01\x08\x0b\x0c\x1f", "     "},
        // A tab and bytes above 127 (UTF-8, Latin-1) stay.
        {"tab\there caf\xc3\xa9 \xe9", "tab\there caf\xc3\xa9 \xe9"},
    };
    for (const auto& c : cases) {
        AppendLog(c.text);
    }
    const std::vector<std::string> lines = Lines(test::ReadFile(GetLogFilePath()));
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].substr(25), cases[i].written);
    }

    // Only the writer that keeps breaks lets them through, and nothing else.
    DeleteLogFile();
    AppendLogKeepingBreaks("first\r\nsecond\x1b[31m\a");
    EXPECT_EQ(test::ReadFile(GetLogFilePath()).substr(25), "first\r\nsecond [31m \r\n");
}

TEST(DiagnosticLogTest, AppendWritesOneTimeStampedLine) {
    test::TempEnvironment env;
    AppendLog("CEventSelect::Connect. connected");
    const std::string path = env.DataFolder() + "/kova4remedy.txt";
    EXPECT_EQ(GetLogFilePath(), path);
    const std::vector<std::string> lines = Lines(test::ReadFile(path));
    ASSERT_EQ(lines.size(), 1u);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(lines[0], m, kPrefix)) << lines[0];
    EXPECT_EQ(m.suffix().str(), "CEventSelect::Connect. connected");
    const int day = std::stoi(m[1]), month = std::stoi(m[2]), hour = std::stoi(m[4]);
    EXPECT_TRUE(day >= 1 && day <= 31 && month >= 1 && month <= 12 && hour <= 23) << lines[0];
    EXPECT_LT(std::stoi(m[5]), 60);
    EXPECT_LT(std::stoi(m[6]), 61);
    EXPECT_LT(std::stoi(m[7]), 1000);

    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(DiagnosticLogTest, WritersAtOnceLoseNoLineAndNeverInterleave) {
    test::TempEnvironment env;
    constexpr int kThreads = 8;
    constexpr int kLines = 150;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                AppendLog("writer " + std::to_string(t) + " line " + std::to_string(i) + " " +
                          std::string(static_cast<std::size_t>(i), 'x'));
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    std::set<std::string> seen;
    for (const std::string& line : Lines(test::ReadFile(GetLogFilePath()))) {
        std::smatch m;
        ASSERT_TRUE(std::regex_search(line, m, kPrefix)) << line;
        EXPECT_TRUE(seen.insert(m.suffix().str()).second) << "twice: " << line;
    }
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kLines; ++i) {
            const std::string text = "writer " + std::to_string(t) + " line " + std::to_string(i) +
                                     " " + std::string(static_cast<std::size_t>(i), 'x');
            EXPECT_EQ(seen.count(text), 1u) << text;
        }
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLines));
}

TEST(DiagnosticLogTest, DeletingTheLogStartsAFreshFile) {
    test::TempEnvironment env;
    AppendLog("before");
    DeleteLogFile();
    EXPECT_FALSE(std::filesystem::exists(GetLogFilePath()));
    DeleteLogFile();  // a missing log is no error
    AppendLog("after");
    const std::vector<std::string> lines = Lines(test::ReadFile(GetLogFilePath()));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(25), "after");
}

TEST(DiagnosticLogTest, ANewDataFolderTakesTheNextLine) {
    test::TempEnvironment env;
    AppendLog("first home");
    const std::string first = GetLogFilePath();
    env.Set("XDG_DATA_HOME", env.Root() + "/other");
    AppendLog("second home");
    const std::string second = GetLogFilePath();
    ASSERT_NE(first, second);
    env.Set("XDG_DATA_HOME", env.Root() + "/data");
    AppendLog("first home again");

    std::vector<std::string> lines = Lines(test::ReadFile(first));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(25), "first home");
    EXPECT_EQ(lines[1].substr(25), "first home again");
    lines = Lines(test::ReadFile(second));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(25), "second home");
}

// Another process deletes, rotates or replaces the log while lines are written: the lines go
// into the file then at the log's path, and none is lost. A log that lost its last name is
// left at once, at the next line; one that keeps a name (rotated) is followed within a short
// time, the lines meanwhile going into it.
TEST(DiagnosticLogTest, ALogMovedByAnotherProcessIsFollowed) {
    const struct {
        const char* what;
        // Moves the log away from path; returns where it went ("" when it is gone), and what
        // the file now at path already holds.
        std::string (*move)(const std::string& path, std::string& found);
        bool atOnce;  // the very next line reaches the file at path
    } cases[] = {
        {"deleted",
         [](const std::string& path, std::string&) {
             ::unlink(path.c_str());
             return std::string();
         },
         true},
        {"rotated",
         [](const std::string& path, std::string&) {
             const std::string rotated = path + ".1";
             ::rename(path.c_str(), rotated.c_str());
             return rotated;
         },
         false},
        {"replaced",
         [](const std::string& path, std::string& found) {
             found = "another program's line\r\n";
             test::WriteFile(path + ".new", found);
             const std::string rotated = path + ".1";
             ::link(path.c_str(), rotated.c_str());
             ::rename((path + ".new").c_str(), path.c_str());
             return rotated;
         },
         false},
        {"replaced, the old one gone",
         [](const std::string& path, std::string& found) {
             found = "another program's line\r\n";
             test::WriteFile(path + ".new", found);
             ::rename((path + ".new").c_str(), path.c_str());
             return std::string();
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempEnvironment env;
        const std::string path = GetLogFilePath();
        AppendLog("before");
        std::string found;
        const std::string moved = c.move(path, found);

        // Lines until one reaches the file at path, with a pause between them that is not the
        // wait itself; the bound is far beyond the writer's own.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int written = 0;
        for (; std::chrono::steady_clock::now() < deadline; ++written) {
            AppendLog("after " + std::to_string(written));
            if (test::ReadFile(path).size() > found.size()) {
                ++written;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const std::string now = test::ReadFile(path);
        ASSERT_GT(now.size(), found.size()) << "no line reached a new log after " << written;
        if (c.atOnce) {
            EXPECT_EQ(written, 1) << "lines went into a file without a name";
        }
        ASSERT_EQ(now.substr(0, found.size()), found);
        const std::vector<std::string> fresh = Lines(now.substr(found.size()));
        ASSERT_EQ(fresh.size(), 1u);
        EXPECT_EQ(fresh[0].substr(25), "after " + std::to_string(written - 1));
        if (found.empty()) {  // a file of the writer's own, private as the first was
            struct stat info {};
            ASSERT_EQ(::stat(path.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0600u);
        }

        // The lines before the switch went into the moved file, in order.
        if (!moved.empty()) {
            const std::vector<std::string> old = Lines(test::ReadFile(moved));
            ASSERT_EQ(old.size(), static_cast<std::size_t>(written));
            EXPECT_EQ(old[0].substr(25), "before");
            for (int i = 0; i + 1 < written; ++i) {
                EXPECT_EQ(old[static_cast<std::size_t>(i) + 1].substr(25),
                          "after " + std::to_string(i));
            }
        }
    }
}

TEST(DiagnosticLogTest, ALogThatCannotBeOpenedLosesTheLineQuietly) {
    test::TempEnvironment env;
    // A link planted in place of the log is not written through.
    const std::string target = env.Root() + "/elsewhere";
    test::WriteFile(target, "untouched");
    std::string folder;
    GetDataFolder(folder);
    ASSERT_EQ(::symlink(target.c_str(), GetLogFilePath().c_str()), 0);
    AppendLog("lost");
    EXPECT_EQ(test::ReadFile(target), "untouched");

    // A folder in its place.
    ::unlink(GetLogFilePath().c_str());
    std::filesystem::create_directory(GetLogFilePath());
    AppendLog("lost too");
    EXPECT_TRUE(std::filesystem::is_directory(GetLogFilePath()));
}

// A FIFO planted as the log, read by someone or not, neither holds the writer nor gets a line.
TEST(DiagnosticLogTest, AFifoInPlaceOfTheLogIsNeitherWaitedOnNorWritten) {
    for (const bool read : {false, true}) {
        SCOPED_TRACE(read ? "with a reader" : "without a reader");
        test::TempEnvironment env;
        std::string folder;
        GetDataFolder(folder);
        test::CFifoTrap fifo(GetLogFilePath());
        if (read) {
            fifo.OpenReader();
        }
        EXPECT_TRUE(fifo.RunsWithoutWaiting([] { AppendLog("caller 555"); }));
        fifo.OpenReader();
        EXPECT_EQ(fifo.Drain(), "");
        EXPECT_TRUE(fifo.StillThere());
    }
}

// The file size limit stands for a full disk: a write stops where the limit is.
class CFileSizeLimit {
  public:
    explicit CFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedSignal = ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails
        const rlimit limit{bytes, m_saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~CFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        ::signal(SIGXFSZ, m_savedSignal);
    }
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

  private:
    rlimit m_saved{};
    void (*m_savedSignal)(int) = SIG_DFL;
};

// A line cut short by a full disk stays cut, and the next line that can be written starts on
// a line of its own; a line not written at all leaves nothing to mend.
TEST(DiagnosticLogTest, ALineCutByAFullDiskDoesNotRunIntoTheNext) {
    const std::string cut = "caller 555 with user data that does not fit";
    for (const std::size_t room : {std::size_t{0}, std::size_t{1}, std::size_t{40}}) {
        SCOPED_TRACE(room);
        test::TempEnvironment env;
        AppendLog("before");
        const std::size_t size = test::ReadFile(GetLogFilePath()).size();
        {
            const CFileSizeLimit full(size + room);
            AppendLog(cut);
            AppendLog("not written at all");
        }
        AppendLog("after");

        std::vector<std::string> expected = {"before"};
        if (room > 0) {
            expected.push_back(FormatLogLine({1, 1, 2012, 0, 0, 0, 0}, cut).substr(0, room));
        }
        expected.push_back("after");
        std::vector<std::string> lines = Lines(test::ReadFile(GetLogFilePath()));
        ASSERT_EQ(lines.size(), expected.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The time stamps differ: a cut line is compared by its length and its text.
            if (room > 0 && i == 1) {
                EXPECT_EQ(lines[i].size(), room);
                EXPECT_EQ(lines[i].substr(std::min<std::size_t>(room, 25)),
                          expected[i].substr(std::min<std::size_t>(room, 25)));
            } else {
                EXPECT_EQ(lines[i].substr(25), expected[i]);
            }
        }
        // The writer goes on as before.
        AppendLog("later");
        EXPECT_EQ(Lines(test::ReadFile(GetLogFilePath())).back().substr(25), "later");
    }
}

// In a data folder another user owns, the log is neither written nor deleted there: the lines
// go to standard error, after one line that says so.
TEST(DiagnosticLogTest, ARefusedDataFolderSendsTheLogToStandardError) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a folder to another user needs root";
    }
    test::TempEnvironment env;
    std::string folder;
    GetDataFolder(folder);
    const std::string planted = "their own line\r\n";
    test::WriteFile(GetLogFilePath(), planted);
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(GetLogFilePath().c_str(), kNobody, kNobody), 0);

    const test::CCapturedStderr err(env.Root() + "/stderr");
    AppendLog("CMainDlg::HandleEvents. caller 555");
    DeleteLogFile();
    AppendLog("after the delete");

    EXPECT_EQ(test::ReadFile(GetLogFilePath()), planted);
    const std::vector<std::string> lines = Lines(err.Text());
    ASSERT_EQ(lines.size(), 3u) << err.Text();
    EXPECT_EQ(lines[0].substr(25),
              "GetDataFolder. " + folder +
                  " belongs to another user: its settings and command files are not read, and "
                  "nothing is written there (the log goes to standard error)");
    EXPECT_EQ(lines[1].substr(25), "CMainDlg::HandleEvents. caller 555");
    EXPECT_EQ(lines[2].substr(25), "after the delete");
}

}  // namespace
}  // namespace kova
