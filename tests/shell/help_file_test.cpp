// Finding the help page: beside the program first, then under the install prefix, else the
// path beside the program for the opener to report missing.
#include "shell/help_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_environment.h"

namespace kova {
namespace {

TEST(HelpFilePathTest, BesideTheProgramThenUnderThePrefixElseBeside) {
    test::TempEnvironment env;
    const std::string prefix = env.Root() + "/usr";
    const std::string program = prefix + "/bin/kova4remedy";
    const std::string beside = prefix + "/bin/" + kHelpFileName;
    const std::string installed = prefix + "/share/doc/kova4remedy/" + kHelpFileName;
    std::filesystem::create_directories(prefix + "/bin");
    std::filesystem::create_directories(prefix + "/share/doc/kova4remedy");

    EXPECT_EQ(HelpFilePath(program), beside);
    test::WriteFile(installed, "<html></html>");
#ifdef _WIN32
    // Resolved by the system, which writes its own separators.
    const std::string found = HelpFilePath(program);
    EXPECT_TRUE(std::filesystem::equivalent(found, installed)) << found;
    EXPECT_EQ(found.find(".."), std::string::npos) << found;
#else
    EXPECT_EQ(HelpFilePath(program), installed);
#endif
    test::WriteFile(beside, "<html></html>");
    EXPECT_EQ(HelpFilePath(program), beside);
}

#ifdef _WIN32
// The system names the running program with its own separators.
TEST(HelpFilePathTest, BesideAProgramNamedWithBackslashes) {
    test::TempEnvironment env;
    std::string folder = env.Root() + "/bin";
    std::filesystem::create_directories(folder);
    for (char& c : folder) {
        if (c == '/') {
            c = '\\';
        }
    }
    const std::string beside = folder + "\\" + kHelpFileName;
    EXPECT_EQ(HelpFilePath(folder + "\\kova4remedy.exe"), beside);
    test::WriteFile(beside, "<html></html>");
    EXPECT_EQ(HelpFilePath(folder + "\\kova4remedy.exe"), beside);
}
#endif

TEST(HelpFilePathTest, TheRunningProgramIsFound) {
    const std::string program = ProgramPath();
    ASSERT_FALSE(program.empty());
    EXPECT_NE(program.find("help_file_test"), std::string::npos) << program;
}

}  // namespace
}  // namespace kova
