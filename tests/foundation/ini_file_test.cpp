// CIniFile: reading with the Windows profile semantics, writes that keep every other byte,
// refusals, defaults, and the all-users fallback for the connection settings.
#include "foundation/ini_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>

#include "foundation/data_folder.h"
#include "foundation/settings_keys.h"
#include "foundation/user_values.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

using namespace std::string_literals;

// Plants exact bytes on disk, calls CIniFile or the settings helpers on top of it, and compares
// the returned value or the bytes left in the file. The fixture gives each test its own temporary
// folders, with a per-user and an all-users file of the same name in different folders. Within a
// test, the case tables share those paths, so each turn of a loop rewrites the file or rebuilds
// the folder before it checks anything. A CIniFile made without a path uses the per-user file and
// may fall back to the all-users one, while one given a path uses that file alone.
std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // The search resumes one character after the last match, so overlapping matches count as well:
    // "aa" is found twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Uses lstat, so a link would give its own mode and not that of its target. If the call fails the
// test is marked failed but goes on, and the zeroed struct makes the result 0.
unsigned ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

class IniFileTest : public ::testing::Test {
  protected:
    std::string SettingsPath() const { return m_env.DataFolder() + "/kova.ini"; }
    std::string CommonPath() const { return m_env.CommonFolder() + "/kova.ini"; }

    // An all-users file its administrator alone may change.
    void WriteCommon(const std::string& content) {
        // The file is written first because permissions() throws on a path that does not exist.
        // Both modes are then set explicitly, since the modes a new file and folder get depend on
        // the umask, and a group-writable one would turn the fallback off.
        test::WriteFile(CommonPath(), content);
        std::filesystem::permissions(m_env.CommonFolder(), std::filesystem::perms(0755));
        std::filesystem::permissions(CommonPath(), std::filesystem::perms(0644));
    }

    test::TempEnvironment m_env;
};

// Blanks are trimmed before quotes are removed, so a quoted value keeps its inner blanks. Quotes
// go only as a matching pair: "a with no closing quote stays as it is. An empty value cannot be
// told from a missing key, as both give the default.
TEST_F(IniFileTest, ReadsLikeTheWindowsProfileReader) {
    const struct {
        const char* what;
        std::string content;
        const char* section;
        const char* key;
        std::string expected;  // "dflt" is the default
    } cases[] = {
        {"plain", "[Extn]\nDevice=1234\n", "Extn", "Device", "1234"},
        {"case", "[eXtN]\ndEvIcE=1234\n", "Extn", "DEVICE", "1234"},
        {"blanks", "  [ Extn ]  \n  Device  =  12 34 \t\n", "Extn", "Device", "12 34"},
        {"quotes", "[Extn]\nDevice=\"  quoted  \"\n", "Extn", "Device", "  quoted  "},
        {"single quotes", "[Extn]\nDevice='a'\n", "Extn", "Device", "a"},
        {"one quote", "[Extn]\nDevice=\"a\n", "Extn", "Device", "\"a"},
        {"empty quotes", "[Extn]\nDevice=\"\"\n", "Extn", "Device", "dflt"},
        {"equals in value", "[Extn]\nDevice=a=b\n", "Extn", "Device", "a=b"},
        {"first key wins", "[Extn]\nDevice=first\nDevice=second\n", "Extn", "Device", "first"},
        // Only the first section of a name is searched.
        {"first section wins", "[Extn]\nA=1\n[Extn]\nDevice=second\n", "Extn", "Device", "dflt"},
        {"missing key", "[Extn]\nOther=1\n", "Extn", "Device", "dflt"},
        {"other section", "[Extn]\nOther=1\n[More]\nDevice=1\n", "Extn", "Device", "dflt"},
        {"missing section", "[More]\nDevice=1\n", "Extn", "Device", "dflt"},
        {"before any section", "Device=early\n[Extn]\n", "Extn", "Device", "dflt"},
        {"empty value", "[Extn]\nDevice=\n", "Extn", "Device", "dflt"},
        {"blank value", "[Extn]\nDevice=   \t\n", "Extn", "Device", "dflt"},
        {"junk lines", "junk\n[Extn]\nno equals\n;Device=comment\n  ; Device=too\nDevice=ok\n",
         "Extn", "Device", "ok"},
        {"text after section", "[Extn] ; note\nDevice=1\n", "Extn", "Device", "1"},
        {"unclosed section", "[Extn\nDevice=1\n", "Extn", "Device", "1"},
        {"CRLF", "[Extn]\r\nDevice=1234\r\n", "Extn", "Device", "1234"},
        {"mixed endings", "[A]\r\nx=1\n[Extn]\nDevice=2\r\n", "Extn", "Device", "2"},
        {"no final newline", "[Extn]\nDevice=1234", "Extn", "Device", "1234"},
        {"NUL ends the value", "[Extn]\nDevice=12\0 34\n"s, "Extn", "Device", "12"},
        {"NUL elsewhere", "[Ex\0tn]\nDevice=1\n[Extn]\nDevice=2\n"s, "Extn", "Device", "2"},
        {"empty file", "", "Extn", "Device", "dflt"},
        {"binary junk", "\xff\xfe\x01[\n]=\n[=]\n=\n"s, "Extn", "Device", "dflt"},
    };
    for (const auto& c : cases) {
        test::WriteFile(SettingsPath(), c.content);
        EXPECT_EQ(CIniFile().ReadString(c.section, c.key, "dflt"), c.expected) << c.what;
    }
}

// The limits are one less than 2048 and 255, which leaves a place for an ending NUL in buffers of
// those sizes. The device setting has the shorter limit of its own, applied by ReadSetting.
TEST_F(IniFileTest, LongValuesAreCutToTheBuffer) {
    test::WriteFile(SettingsPath(), "[Extn]\nDevice=" + std::string(5000, 'd') + "\nNext=n\n");
    const CIniFile ini;
    EXPECT_EQ(ini.ReadString("Extn", "Device", ""), std::string(2047, 'd'));
    EXPECT_EQ(ReadSetting(ini, kDeviceSetting), std::string(254, 'd'));
    // The key after the long line is still found, so the part of the value that was cut off is
    // skipped and not taken for further lines.
    EXPECT_EQ(ini.ReadString("Extn", "Next", ""), "n");
}

// The default stands in only for an empty or missing value. Text without a leading number gives 0
// instead, which is why the default is 42 here and not 0. Parsing stops at the first character
// that does not fit, so "0x10" gives 0 and "-7x" gives -7, and numbers out of range are held at
// the limits of int.
TEST_F(IniFileTest, ReadIntTakesTheLeadingNumber) {
    const struct {
        const char* value;
        int expected;  // the default is 42
    } cases[] = {{"12", 12},
                 {"  -7x", -7},
                 {"+3", 3},
                 {"abc", 0},
                 {"x12", 0},
                 {"0x10", 0},
                 {"\"5\"", 5},
                 {"", 42},
                 {"   ", 42},
                 {"99999999999", INT_MAX},
                 {"-99999999999", INT_MIN}};
    for (const auto& c : cases) {
        // The s suffix makes the first literal a std::string. Without it the line would add two
        // pointers and not compile.
        test::WriteFile(SettingsPath(), "[Extn]\npoptype="s + c.value + "\n");
        EXPECT_EQ(CIniFile().ReadInt("Extn", "poptype", 42), c.expected) << c.value;
    }
    std::filesystem::remove(SettingsPath());
    EXPECT_EQ(CIniFile().ReadInt("Extn", "poptype", 42), 42);
}

// A replaced line keeps the key as the file spells it, but loses its indent, the blanks around the
// equals sign and any trailing text. A new key goes after the last line of its section that is not
// blank, and new lines take the file's own line ending. A last line without a newline gets one
// before anything is added after it. With duplicates only the first is changed, which is also the
// one that reading finds.
TEST_F(IniFileTest, WritesReplaceOneValueAndKeepEveryOtherByte) {
    const struct {
        const char* what;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    } cases[] = {
        {"replace", "; top\r\n[Connection]\r\nServer = old  \r\nPort=6090\r\n\r\n[Extn]\r\n",
         "connection", "SERVER", "pbx",
         "; top\r\n[Connection]\r\nServer=pbx\r\nPort=6090\r\n\r\n[Extn]\r\n"},
        {"the whole line is written anew", "[Connection]\n  Server\t= 1.2.3.4 ; x\nPort = 1\n",
         "Connection", "Server", "localhost", "[Connection]\nServer=localhost\nPort = 1\n"},
        {"add key before the blank line", "[Connection]\nServer=a\n\n[Extn]\nDevice=1\n",
         "Connection", "Port", "7000", "[Connection]\nServer=a\nPort=7000\n\n[Extn]\nDevice=1\n"},
        {"add key at the end", "[Extn]\nDevice=1", "Extn", "poptype", "1",
         "[Extn]\nDevice=1\npoptype=1\n"},
        {"add key to a bare section", "[Extn]", "Extn", "Device", "1", "[Extn]\nDevice=1\n"},
        {"add section, CRLF", "[Extn]\r\nDevice=1\r\n", "Logging", "Level", "1",
         "[Extn]\r\nDevice=1\r\n[Logging]\r\nLevel=1\r\n"},
        {"add section after a last line", "[Extn]\nDevice=1", "Logging", "Level", "1",
         "[Extn]\nDevice=1\n[Logging]\nLevel=1\n"},
        {"empty file", "", "Logging", "Level", "1", "[Logging]\nLevel=1\n"},
        {"first of duplicates", "[Extn]\nDevice=1\nDevice=2\n[Extn]\nDevice=3\n", "Extn", "Device",
         "9", "[Extn]\nDevice=9\nDevice=2\n[Extn]\nDevice=3\n"},
        {"junk kept", "junk\0\xff\n[Extn]\n;c=1\nDevice=1\nnoise\n"s, "Extn", "Device", "2",
         "junk\0\xff\n[Extn]\n;c=1\nDevice=2\nnoise\n"s},
        {"empty value filled", "[Extn]\nDevice=\n", "Extn", "Device", "5", "[Extn]\nDevice=5\n"},
        {"value emptied", "[Extn]\nDevice=1\n", "Extn", "Device", "", "[Extn]\nDevice=\n"},
        {"NUL in the old value", "[Extn]\nDevice=1\0x\r\n"s, "Extn", "Device", "2",
         "[Extn]\nDevice=2\r\n"},
    };
    for (const auto& c : cases) {
        test::WriteFile(SettingsPath(), c.before);
        EXPECT_TRUE(CIniFile().WriteString(c.section, c.key, c.value)) << c.what;
        EXPECT_EQ(test::ReadFile(SettingsPath()), c.after) << c.what;
        // Reading back gives the value just written, except that an emptied value reads as the
        // default although its key is still in the file.
        EXPECT_EQ(CIniFile().ReadString(c.section, c.key, "dflt"), *c.value ? c.value : "dflt")
            << c.what;
    }
}

// Each case holds a character that would change how the file is read back. A newline in the value
// would start a line of its own, "Ex]tn" would end the section name after "Ex", and "Dev=ice" with
// value 1 would read as key "Dev" with value "ice=1".
TEST_F(IniFileTest, RefusesWhatWouldBreakTheFile) {
    const std::string before = "[Extn]\r\nDevice=1\r\n";
    const struct {
        // These are std::string and not const char*, because the cases with an embedded NUL would
        // otherwise end at it and look like harmless text.
        std::string section, key, value;
    } cases[] = {{"Extn", "Device", "a\rb"},  {"Extn", "Device", "a\nb"},
                 {"Extn", "Device", "a\0b"s}, {"Ex\ntn", "Device", "1"},
                 {"Extn", "Dev\0ice"s, "1"},  {"Ex]tn", "Device", "1"},
                 {"Extn", "Dev=ice", "1"}};
    for (const auto& c : cases) {
        test::WriteFile(SettingsPath(), before);
        EXPECT_FALSE(CIniFile().WriteString(c.section, c.key, c.value));
        EXPECT_EQ(test::ReadFile(SettingsPath()), before);
    }
    // Nothing is left behind beside the file.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_env.DataFolder())) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "kova.ini");
    }
    // The loop alone would also pass on an empty folder, so the count shows that the file itself
    // is still there.
    EXPECT_EQ(files, 1u);
}

TEST_F(IniFileTest, WriteMakesAPrivateFileAndItsFolder) {
    // Neither "new" nor "folder" exists yet, so the write has to create both levels before it can
    // create the file.
    const std::string path = m_env.Root() + "/new/folder/values.ini";
    const CIniFile ini(path);
    EXPECT_TRUE(ini.WriteInt("Section", "Key", -12));
    EXPECT_EQ(test::ReadFile(path), "[Section]\nKey=-12\n");
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(ModeOf(m_env.Root() + "/new/folder"), 0700u);
    // The names are given in lower case here, so this also shows that a file the class wrote
    // itself is searched without regard to case.
    EXPECT_EQ(ini.ReadInt("section", "key", 0), -12);

    // An existing file readable by others is replaced by a private one.
    std::filesystem::permissions(path, std::filesystem::perms(0644));
    EXPECT_TRUE(ini.WriteInt("Section", "Key", 3));
    EXPECT_EQ(ModeOf(path), 0600u);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_env.Root() + "/new/folder")) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "values.ini");
    }
    // After two writes the folder holds just the one file, so no temporary or backup copy stays
    // beside it.
    EXPECT_EQ(files, 1u);
}

TEST_F(IniFileTest, WriteFailsWhereNoFileCanBe) {
    // A folder in the file's place is neither read nor replaced.
    std::filesystem::create_directories(SettingsPath());
    EXPECT_FALSE(CIniFile().WriteString("Extn", "Device", "1"));
    EXPECT_TRUE(std::filesystem::is_directory(SettingsPath()));
    // A file where the folder should be.
    test::WriteFile(m_env.Root() + "/blocker", "x");
    // A folder cannot be made below a regular file. The failure has to come back as false, since
    // an exception would fail the test as well.
    EXPECT_FALSE(CIniFile(m_env.Root() + "/blocker/values.ini").WriteString("A", "B", "1"));
}

TEST_F(IniFileTest, DefaultsWithNoFileAtAll) {
    const CIniFile ini;
    // Confirms the premise of the test: there is no file, and constructing a CIniFile does not
    // create one.
    EXPECT_FALSE(std::filesystem::exists(ini.GetPath()));
    EXPECT_EQ(ReadSetting(ini, kLoggingLevelSetting), 0);  // Minimal
    EXPECT_EQ(ReadSetting(ini, kClientTypeSetting), 0);    // Thick
    EXPECT_EQ(ReadSetting(ini, kPopTypeSetting), 0);       // Full Pop
    EXPECT_EQ(ReadSetting(ini, kServerSetting), "");
    EXPECT_EQ(ReadSetting(ini, kPortSetting), "6090");
    EXPECT_EQ(ReadSetting(ini, kDeviceSetting), "");
}

TEST_F(IniFileTest, SettingsRoundTripThroughTheTable) {
    const CIniFile ini;
    EXPECT_TRUE(WriteSetting(ini, kPopTypeSetting, 1));
    EXPECT_TRUE(WriteSetting(ini, kServerSetting, "pbx.example"));
    EXPECT_TRUE(WriteSetting(ini, kDeviceSetting, "4711"));
    // A second object has to get the values from disk, so nothing remembered by the first one can
    // satisfy the checks.
    const CIniFile later;  // as after a restart
    EXPECT_EQ(ReadSetting(later, kPopTypeSetting), 1);
    EXPECT_EQ(ReadSetting(later, kServerSetting), "pbx.example");
    EXPECT_EQ(ReadSetting(later, kDeviceSetting), "4711");
    // Sections stand in the order of their first write. The first save creates [Extn], the second
    // appends [Connection], and the third goes back into the existing [Extn], so Device lands
    // above the [Connection] header.
    EXPECT_EQ(test::ReadFile(SettingsPath()),
              "[Extn]\npoptype=1\nDevice=4711\n[Connection]\nServer=pbx.example\n");
}

// The fallback works key by key and not file by file: a per-user file with only Server=mine gives
// "mine" together with the shared port 7000. An empty or blank per-user value counts as missing
// and falls back too.
TEST_F(IniFileTest, AllUsersFileFillsInTheConnection) {
    WriteCommon("[Connection]\r\nServer=shared-pbx\r\nPort=7000\r\n[Extn]\r\nDevice=9\r\n");
    const std::string common = test::ReadFile(CommonPath());
    const struct {
        const char* what;
        std::string perUser;
        const char* server;
        const char* port;
    } cases[] = {
        {"only there", "", "shared-pbx", "7000"},
        {"per-user wins", "[Connection]\nServer=mine\nPort=6091\n", "mine", "6091"},
        {"per-user server only", "[Connection]\nServer=mine\n", "mine", "7000"},
        {"empty server falls back", "[connection]\nserver=\nport= \n", "shared-pbx", "7000"},
    };
    for (const auto& c : cases) {
        test::WriteFile(SettingsPath(), c.perUser);
        const CIniFile ini;
        EXPECT_EQ(ReadSetting(ini, kServerSetting), c.server) << c.what;
        EXPECT_EQ(ReadSetting(ini, kPortSetting), c.port) << c.what;
        // ReadInt follows the same fallback as the string settings. The default of 0 matches no
        // expected port, so it cannot pass for a value that was found.
        EXPECT_EQ(ini.ReadInt("Connection", "Port", 0), std::stoi(c.port)) << c.what;
        // Other keys never come from there.
        EXPECT_EQ(ReadSetting(ini, kDeviceSetting), "") << c.what;
    }
    // A file named explicitly has no fallback, and writing never touches the shared file.
    EXPECT_EQ(CIniFile(SettingsPath()).ReadString("Connection", "Server", "none"), "none");
    EXPECT_TRUE(WriteSetting(CIniFile(), kServerSetting, "written"));
    EXPECT_EQ(test::ReadFile(CommonPath()), common);
}

TEST_F(IniFileTest, AllUsersFileOthersCanChangeIsIgnored) {
    const std::string content = "[Connection]\nServer=shared-pbx\nPort=7000\n";
    const std::string elsewhere = m_env.Root() + "/elsewhere.ini";
    const struct {
        const char* what;
        // Changes one thing about a valid shared file or its folder, so that a refusal can have
        // only that cause.
        std::function<void()> spoil;
    } cases[] = {
        {"group-writable file",
         [&] { std::filesystem::permissions(CommonPath(), std::filesystem::perms(0664)); }},
        {"world-writable file",
         [&] { std::filesystem::permissions(CommonPath(), std::filesystem::perms(0646)); }},
        {"group-writable folder",
         [&] { std::filesystem::permissions(m_env.CommonFolder(), std::filesystem::perms(0775)); }},
        {"world-writable folder",
         [&] { std::filesystem::permissions(m_env.CommonFolder(), std::filesystem::perms(0757)); }},
        {"a link",
         [&] {
             // The link's target has the same content and an acceptable mode, which leaves the
             // link itself as the only reason to ignore it.
             test::WriteFile(elsewhere, content);
             std::filesystem::permissions(elsewhere, std::filesystem::perms(0644));
             std::filesystem::remove(CommonPath());
             std::filesystem::create_symlink(elsewhere, CommonPath());
         }},
        {"a folder",
         [&] {
             std::filesystem::remove(CommonPath());
             std::filesystem::create_directory(CommonPath());
         }},
    };
    for (const auto& c : cases) {
        // Starts again from nothing, because a loosened folder mode, a link or a folder in the
        // file's place would otherwise carry over into the next case.
        std::filesystem::remove_all(m_env.CommonFolder());
        WriteCommon(content);
        // Proves that the fallback works before it is spoiled. Without this an empty server
        // afterwards could have some other cause, so a failure here ends the test.
        ASSERT_EQ(ReadSetting(CIniFile(), kServerSetting), "shared-pbx") << c.what;
        c.spoil();
        const CIniFile ini;
        EXPECT_EQ(ReadSetting(ini, kServerSetting), "") << c.what;
        // 6090 is the built-in default. The ignored file says 7000, so the two cannot be confused.
        EXPECT_EQ(ReadSetting(ini, kPortSetting), "6090") << c.what;
    }
}

// Each settings file planted as a link to another file: reads see no file, the link is
// logged once, and a save replaces the link with a file of the saved value alone.
TEST_F(IniFileTest, ALinkedSettingsFileIsReadAsAbsentAndReplacedBySaving) {
    const std::string target = m_env.Root() + "/elsewhere.ini";
    // Holds values that differ from what an absent file gives, so following the link would show in
    // the result, and a section that must not turn up in the saved file.
    const std::string planted = "[Connection]\nServer=elsewhere\nPort=7000\n[Secret]\nKey=1\n";
    const struct {
        const char* what;
        std::string path;
        std::function<std::string()> read;
        std::string absent;  // what read gives without the file
        // Null for the all-users file, which the program's saves do not write; the loop then skips
        // the checks on saving.
        std::function<bool()> save;
        std::string saved;  // the file the save leaves
    } cases[] = {
        {"settings file", SettingsPath(), [] { return ReadSetting(CIniFile(), kServerSetting); },
         "", [] { return WriteSetting(CIniFile(), kPortSetting, "6091"); },
         "[Connection]\nPort=6091\n"},
        {"all-users file", CommonPath(), [] { return ReadSetting(CIniFile(), kServerSetting); }, "",
         nullptr, ""},
        {"per-user values", GetUserValuesPath(), [] { return std::to_string(ReadDialPlacement()); },
         "0", [] { return WriteDialPlacement(2); }, "[Software\\Tarn\\Tarnpop]\nDialPlacement=2\n"},
    };
    for (const auto& c : cases) {
        test::WriteFile(target, planted + "[Software\\Tarn\\Tarnpop]\nDialPlacement=3\n");
        // The target's mode and the folder's mode below would both be acceptable for an ordinary
        // file, so permissions cannot be what makes the reads come back empty.
        std::filesystem::permissions(target, std::filesystem::perms(0644));
        std::filesystem::create_directories(std::filesystem::path(c.path).parent_path());
        std::filesystem::permissions(std::filesystem::path(c.path).parent_path(),
                                     std::filesystem::perms(0755));
        std::filesystem::create_symlink(target, c.path);

        EXPECT_EQ(c.read(), c.absent) << c.what;
        // The second read is there for the log check below: it must give the same result without
        // adding another line about the link.
        EXPECT_EQ(c.read(), c.absent) << c.what;
        const std::string log = test::ReadFile(GetLogFilePath());
        EXPECT_EQ(CountOf(log, c.path + " is a symbolic link"), 1u) << c.what;
        if (c.save) {
            EXPECT_TRUE(c.save()) << c.what;
            // symlink_status looks at the path itself. Passing the path directly would follow a
            // link to its regular target and succeed even if the link were still there.
            EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(c.path)))
                << c.what;
            EXPECT_EQ(test::ReadFile(c.path), c.saved) << c.what;
        }
        // The target is unchanged, so the save did not write through the link.
        EXPECT_EQ(test::ReadFile(target), planted + "[Software\\Tarn\\Tarnpop]\nDialPlacement=3\n")
            << c.what;
        // Removes the saved file or, where nothing was saved, the link and not its target. A
        // settings file left here would still be read in the next case.
        std::filesystem::remove(c.path);
    }
}

}  // namespace
}  // namespace kova
