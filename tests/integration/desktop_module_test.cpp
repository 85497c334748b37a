// The desktop front end lives in a module of its own: a headless run maps none of it nor any
// Qt library, and a program whose module is missing says so and how to run without it.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "integration/client_process.h"
#include "platform/posix/unique_fd.h"
#include "support/temp_environment.h"
#include "tools/server_process.h"

namespace kova {
namespace {

// What a pipe holds once its writer has ended.
std::string ReadToEnd(int fd) {
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<std::size_t>(got));
    }
    return text;
}

std::string MappedFiles(pid_t pid) {
    return test::ReadFile("/proc/" + std::to_string(pid) + "/maps");
}

TEST(DesktopModuleTest, AHeadlessRunMapsNoDesktopLibrary) {
    test::TempEnvironment env;
    test::CServerProcess server(std::vector<std::string>{});
    test::WriteClientSettings(env, server.Port());
    // Set as on an agent's desktop: --headless alone keeps the windows away.
    env.Set("DISPLAY", ":0");
    test::CClientProcess client({"--headless"});
    server.WaitForLine("client 1 connected");

    const std::string maps = MappedFiles(client.Pid());
    ASSERT_NE(maps.find("libstdc++"), std::string::npos) << maps;
    for (const char* library :
         {"libQt6Core", "libQt6Gui", "libQt6Widgets", "libX11", "libxcb", "kova4remedy-desktop"}) {
        EXPECT_EQ(maps.find(library), std::string::npos) << library << " is mapped:\n" << maps;
    }
}

// The dynamic symbols of a file that nm lists with the given option, of our own namespace.
std::set<std::string> OwnDynamicSymbols(const std::string& path, const std::string& option) {
    const std::string command = "nm -D --format=posix " + option + " '" + path + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr) << command;
    std::set<std::string> symbols;
    if (pipe == nullptr) {
        return symbols;
    }
    std::string text;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
        text.append(chunk, got);
    }
    EXPECT_EQ(::pclose(pipe), 0) << command;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::string name = line.substr(0, line.find(' '));
        if (name.find("4kova") != std::string::npos) {
            symbols.insert(name);
        }
    }
    return symbols;
}

// The module's functions are bound when first called: one the program lacks would end a
// windowed run only once that call is made, so every one must be there from the start.
TEST(DesktopModuleTest, EveryCallTheModuleMakesIntoTheCoreFindsItInTheProgram) {
    const std::set<std::string> needed =
        OwnDynamicSymbols(KOVA_DESKTOP_MODULE_PATH, "--undefined-only");
    const std::set<std::string> offered = OwnDynamicSymbols(KOVA_CLIENT_PATH, "--defined-only");
    ASSERT_FALSE(needed.empty());
    std::vector<std::string> missing;
    std::set_difference(needed.begin(), needed.end(), offered.begin(), offered.end(),
                        std::back_inserter(missing));
    EXPECT_TRUE(missing.empty()) << "the program lacks " << missing.size() << " of them, first "
                                 << (missing.empty() ? std::string() : missing.front());
}

// The program alone in a folder of its own, where its desktop module is not.
class ProgramWithoutModule {
  public:
    explicit ProgramWithoutModule(const test::TempEnvironment& env)
        : m_strPath(env.Root() + "/bin/kova4remedy") {
        std::filesystem::create_directories(env.Root() + "/bin");
        std::filesystem::copy_file(KOVA_CLIENT_PATH, m_strPath);
    }
    const std::string& Path() const { return m_strPath; }

  private:
    std::string m_strPath;
};

struct CRunWithoutModule {
    std::vector<std::string> m_args;
    int m_nExit;
    std::string m_strErrorStart;  // of standard error; empty: it stays empty
};

TEST(DesktopModuleTest, WithoutItsModuleOnlyAWindowedRunFailsAndSaysWhatToDo) {
    const std::vector<CRunWithoutModule> runs = {
        {{}, 2, "kova4remedy: the desktop front end cannot be loaded ("},
        {{"--help"}, 0, ""},
        {{"--version"}, 0, ""},
        {{"--no-such-option"}, 2, "kova4remedy: "},
    };
    for (const CRunWithoutModule& run : runs) {
        SCOPED_TRACE(run.m_args.empty() ? std::string("no argument") : run.m_args[0]);
        test::TempEnvironment env;
        env.Set("DISPLAY", ":0");
        const ProgramWithoutModule program(env);
        std::vector<std::string> argv = run.m_args;
        argv.insert(argv.begin(), program.Path());
        test::CChildProcess process(argv);
        test::CLineReader out;
        out.Start(process.TakeStdout());
        const CUniqueFd err(process.TakeStderr());
        EXPECT_EQ(process.WaitExit(test::kClientBound), std::optional<int>(run.m_nExit));
        const std::string text = ReadToEnd(err.Get());
        if (run.m_strErrorStart.empty()) {
            EXPECT_EQ(text, "");
        } else {
            EXPECT_EQ(text.rfind(run.m_strErrorStart, 0), 0U) << text;
        }
        if (run.m_args.empty()) {
            EXPECT_NE(text.find("kova4remedy-desktop.so"), std::string::npos) << text;
            EXPECT_NE(text.find("start it with --headless"), std::string::npos) << text;
        }
    }
}

}  // namespace
}  // namespace kova
