// The command line read in one pass: every option, its value and its mistakes; the "sim"
// switch as the last word of the line; and the usage text that describes them.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kova {

// Checks how the program's words become one CCommandLine, how the usage text is put together and
// how a joined line is searched for the simulator switch. The parser test is a table: Parse makes
// an argv from a row's words, and small helpers build the expected value from a default
// CCommandLine, so what a row does not mention is expected to keep its default. PrintTo makes a
// failed comparison readable; it stands outside the unnamed namespace because GoogleTest finds it
// by argument-dependent lookup, which would not look in there.
void PrintTo(const CCommandLine& line, std::ostream* out) {
    *out << "{headless " << line.m_bHeadless << ", sim " << line.m_bSimulator << ", info "
         << static_cast<int>(line.m_info) << ", remedy \"" << line.m_strStandinStart
         << "\", seed \"" << line.m_strStandinSeed << "\", browser \""
         << line.m_browser.m_strProgram << "\" headless " << line.m_browser.m_bHeadless
         << ", dial \"" << line.m_strDialNumber << "\", error \"" << line.m_strError << "\"}";
}

namespace {

const std::vector<std::string> kStandinStarts = {"early", "late"};

// Takes the words by value, since argv needs writable characters that live through the call. An
// empty row gives a count of 0 and an argv that holds just the closing null.
CCommandLine Parse(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    return ParseCommandLine(static_cast<int>(args.size()), argv.data(), kStandinStarts);
}

CCommandLine Headless() {
    CCommandLine line;
    line.m_bHeadless = true;
    return line;
}
// The helpers that take a line add to it, so they nest: Simulator(Headless()) expects both
// switches.
CCommandLine Simulator(CCommandLine line = {}) {
    line.m_bSimulator = true;
    return line;
}
CCommandLine Info(InfoOption info, CCommandLine line = {}) {
    line.m_info = info;
    return line;
}
// An empty start stands for a line without --remedy, as in the rows that give only a seed.
CCommandLine Standin(const std::string& start, const std::string& seed = {}) {
    CCommandLine line;
    line.m_strStandinStart = start;
    line.m_strStandinSeed = seed;
    return line;
}
// The program is always given, even for --browser-headless alone, where the row expects "chromium"
// although no --browser names it.
CCommandLine Browser(const std::string& program, bool headless = false) {
    CCommandLine line;
    line.m_browser = CBrowserChoice{program, headless};
    return line;
}
CCommandLine Dial(const std::string& number, CCommandLine line = {}) {
    line.m_strDialNumber = number;
    return line;
}
// Sets only the error. Rows that wrap it in Info or Dial show that what was read before the
// mistake is kept beside it.
CCommandLine Mistake(const std::string& error) {
    CCommandLine line;
    line.m_strError = error;
    return line;
}

// The states in this text are those of kStandinStarts, joined by a comma, so the two have to
// change together.
constexpr const char* kRemedyMistake = "--remedy takes one of early, late";
constexpr const char* kBrowserMistake = "--browser takes the browser program";

// An option that takes a value takes the next word whatever it looks like: "--browser --help"
// names a program called "--help", and "--remedy --headless" is a mistake, not a headless start.
// In a link the scheme's case does not count, separators go and a leading plus stays, so
// "tel:+1-555-0100" gives +15550100, while "SIP:2001@pbx" keeps only the part before the "@".
// After "callto:1 tel:2" the number 1 is still set, so a caller must look at the error before it
// dials.
TEST(ParseCommandLineTest, EveryOptionItsValueAndItsMistakes) {
    const struct {
        std::vector<std::string> m_args;
        CCommandLine m_expected;
    } cases[] = {
        {{"kova4remedy"}, {}},
        {{}, {}},
        {{"kova4remedy", "--headless"}, Headless()},
        {{"--headless"}, {}},  // the program path is not an option
        {{"kova4remedy", "--unknown", "word", "-x"}, {}},
        {{"kova4remedy", "--HEADLESS"}, {}},
        // --help and --version: the first counts.
        {{"kova4remedy", "--help"}, Info(InfoOption::Help)},
        {{"kova4remedy", "--version"}, Info(InfoOption::Version)},
        {{"kova4remedy", "--version", "--help"}, Info(InfoOption::Version)},
        {{"kova4remedy", "--headless", "--help"}, Info(InfoOption::Help, Headless())},
        {{"kova4remedy", "--version", "-sim"}, Info(InfoOption::Version, Simulator())},
        // The "sim" switch, only as the last word.
        {{"kova4remedy", "-sim"}, Simulator()},
        {{"kova4remedy", "--headless", "/SIM"}, Simulator(Headless())},
        {{"kova4remedy", "-sim", "--headless"}, Headless()},
        // --remedy takes one of the states it is given, exactly spelt; the last one counts.
        {{"kova4remedy", "--remedy", "late"}, Standin("late")},
        {{"kova4remedy", "--remedy", "early", "--remedy", "late"}, Standin("late")},
        {{"kova4remedy", "--remedy"}, Mistake(kRemedyMistake)},
        {{"kova4remedy", "--remedy", "never"}, Mistake(kRemedyMistake)},
        {{"kova4remedy", "--remedy", "Late"}, Mistake(kRemedyMistake)},
        {{"kova4remedy", "--remedy", ""}, Mistake(kRemedyMistake)},
        {{"kova4remedy", "--remedy", "--headless"}, Mistake(kRemedyMistake)},
        // The first mistake ends the reading.
        {{"kova4remedy", "--remedy", "never", "--headless"}, Mistake(kRemedyMistake)},
        {{"kova4remedy", "--help", "--remedy", "never"},
         Info(InfoOption::Help, Mistake(kRemedyMistake))},
        {{"kova4remedy", "--browser", "", "--remedy", "never"}, Mistake(kBrowserMistake)},
        // --remedy-seed takes the next argument, whatever it is; alone it is passed over.
        {{"kova4remedy", "--remedy-seed", "/tmp/seed"}, Standin("", "/tmp/seed")},
        {{"kova4remedy", "--remedy", "early", "--remedy-seed", "s"}, Standin("early", "s")},
        {{"kova4remedy", "--remedy-seed", "--headless"}, Standin("", "--headless")},
        {{"kova4remedy", "--remedy-seed"}, {}},
        // --browser takes a program that is not empty; --browser-headless stands alone.
        {{"kova4remedy", "--browser", "/opt/web/browser"}, Browser("/opt/web/browser")},
        {{"kova4remedy", "--browser-headless"}, Browser("chromium", true)},
        {{"kova4remedy", "--browser-headless", "--browser", "b"}, Browser("b", true)},
        {{"kova4remedy", "--browser", "--help"}, Browser("--help")},
        {{"kova4remedy", "--browser"}, Mistake(kBrowserMistake)},
        {{"kova4remedy", "--browser", ""}, Mistake(kBrowserMistake)},
        {{"kova4remedy", "--browser", "", "--help"}, Mistake(kBrowserMistake)},
        // A link to dial stands alone; one that is not plainly a number is a mistake.
        {{"kova4remedy", "tel:+1-555-0100"}, Dial("+15550100")},
        {{"kova4remedy", "--headless", "SIP:2001@pbx"}, Dial("2001", Headless())},
        {{"kova4remedy", "--remedy-seed", "tel:1"}, Standin("", "tel:1")},
        {{"kova4remedy", "tel:1-800-FLOWERS", "--headless"},
         Mistake("Not a telephone number link (not a number): tel:1-800-FLOWERS")},
        {{"kova4remedy", "callto:1", "tel:2"},
         Dial("1", Mistake("one link to dial at a time: tel:2"))},
    };
    for (const auto& c : cases) {
        // The row's words are printed with a failure, because the rows have no names.
        EXPECT_EQ(Parse(c.m_args), c.m_expected) << ::testing::PrintToString(c.m_args);
    }
}

TEST(CommandLineUsageTest, NamesEveryOptionTheStatesAndEndsWithTheFrontEndsCommands) {
    const std::string commands = "Commands:\n  Exit  end\n";
    const std::string usage = CommandLineUsage(kStandinStarts, commands);

    EXPECT_EQ(usage.rfind("Usage: kova4remedy [--headless] [-sim]\n", 0), 0u) << usage;
    // The newline and the spaces around each name pin it to the start of its own line. Without
    // them "--headless" would also be found inside "--browser-headless", and "--remedy" inside
    // "--remedy-seed".
    for (const char* option :
         {"\n  --headless  ", "\n  --help  ", "\n  --version  ", "\n  -sim, /sim  ",
          "\n  --remedy <state>  how it starts: early, late\n", "\n  --remedy-seed <file>  ",
          "\n  --browser <program>  ", "\n  --browser-headless  "}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    // Guards the subtraction below: the sizes are unsigned, so a usage text that is too short
    // would wrap to a huge position and make substr throw.
    ASSERT_GE(usage.size(), commands.size() + 2);
    // The first newline ends the line before and the second leaves one blank line ahead of the
    // commands.
    EXPECT_EQ(usage.substr(usage.size() - commands.size() - 2), "\n\n" + commands);
}

// In these rows the switch counts when the line's last four characters are "-" or "/" and "sim" in
// any case. One trailing space is enough to undo it, and a line shorter than the switch, such as
// "" or "-", must simply give false.
TEST(SimulatorSwitchTest, CountsOnlyAsTheLastThingOnTheLine) {
    const struct {
        const char* m_szLine;
        bool m_bSimulator;
    } cases[] = {
        {"/usr/bin/kova4remedy --headless -sim", true},
        {"/usr/bin/kova4remedy /SIM", true},
        {"kova4remedy -Sim", true},
        {"kova4remedy --sim", true},  // the second "-" starts the switch
        {"kova4remedy -sim -x", false},
        {"kova4remedy -sim ", false},
        {"kova4remedy -simulator", false},
        {"kova4remedy sim", false},
        {"kova4remedy --headless", false},
        {"/usr/bin/kova4remedy", false},
        {"/opt/kova-sim/kova4remedy", false},  // a "-" in the path, "sim" not last
        {"/opt/kova-sim/kova4remedy --headless", false},
        {"/opt/kova/kova4remedy --help", false},
        {"", false},
        {"-", false},
    };
    for (const auto& c : cases) {
        // The quotes make a trailing space or an empty line visible in the failure message.
        EXPECT_EQ(HasSimulatorSwitch(c.m_szLine), c.m_bSimulator) << '"' << c.m_szLine << '"';
    }
}

// The program path is part of the joined line, so a program whose own path ends in "-sim" switches
// the simulator on when started alone. Any word behind it moves the switch away from the end, and
// the answer is false again.
TEST(SimulatorSwitchTest, ScansTheWholeLineProgramPathIncluded) {
    std::string path = "/opt/x/-sim";
    std::string headless = "--headless";
    // Neither array ends with a null pointer, so JoinCommandLine has to go by the count it is
    // given.
    char* alone[] = {path.data()};
    char* followed[] = {path.data(), headless.data()};
    EXPECT_TRUE(HasSimulatorSwitch(JoinCommandLine(1, alone)));
    EXPECT_EQ(JoinCommandLine(2, followed), "/opt/x/-sim --headless");
    EXPECT_FALSE(HasSimulatorSwitch(JoinCommandLine(2, followed)));
}

}  // namespace
}  // namespace kova
