// The diagnostic log: the line format, real lines, many writers at once, deletion and modes.
#include "foundation/diagnostic_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/data_folder.h"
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
        // A text with its own line break is kept byte for byte; the writer adds its own.
        {{1, 1, 2012, 0, 0, 0, 0}, "a\r\nb\0c"s, "01/01/2012 00:00:00:0000 a\r\nb\0c\r\n"s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatLogLine(c.when, c.text), c.line);
    }
}

TEST(DiagnosticLogTest, LineBreaksInsideALineBecomeBlanks) {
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
    };
    for (const auto& c : cases) {
        AppendLog(c.text);
    }
    const std::vector<std::string> lines = Lines(test::ReadFile(GetLogFilePath()));
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].substr(25), cases[i].written);
    }

    // Only the writer that keeps breaks lets them through.
    DeleteLogFile();
    AppendLogKeepingBreaks("first\r\nsecond");
    EXPECT_EQ(test::ReadFile(GetLogFilePath()).substr(25), "first\r\nsecond\r\n");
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

}  // namespace
}  // namespace kova
