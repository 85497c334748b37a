// The Windows platform's files under names that are not ASCII: what the core writes as UTF-8
// must reach the disk as the same name in UTF-16, and come back.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/appending_file.h"
#include "platform/file_system.h"
#include "platform/folder_listing.h"
#include "platform/last_error.h"
#include "platform/open_file.h"
#include "platform/replace_file.h"
#include "platform/win32/wide_text.h"

namespace kova {
namespace {

class Win32FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // GetTempPathW returns at most MAX_PATH + 1 characters, and 0 on failure.
        wchar_t temp[MAX_PATH + 1];
        ASSERT_GT(::GetTempPathW(MAX_PATH + 1, temp), 0u);
        // The path from GetTempPathW already ends in a backslash, so the name follows directly.
        // The process id keeps test programs running at the same time apart, but the tests of one
        // process reuse the folder, so each must leave it empty.
        m_folder = Narrow(temp) + "kova-files-" + std::to_string(::GetCurrentProcessId());
        ASSERT_TRUE(MakeFolders(m_folder));
    }
    void TearDown() override {
        // RemoveDirectoryW only removes an empty folder, so the entries go first.
        for (const CListedEntry& entry : ListFolder(
                 m_folder, [](std::string_view name) { return name != "." && name != ".."; })) {
            RemoveFile(m_folder + "\\" + entry.m_strName);
        }
        ::RemoveDirectoryW(Widen(m_folder).c_str());
    }

    std::string m_folder;
};

// "Überweisung-日本-ß.txt" in UTF-8, and the same name written by the compiler as UTF-16.
const std::string kName =
    "\xC3\x9C"
    "berweisung-\xE6\x97\xA5\xE6\x9C\xAC-\xC3\x9F.txt";
const std::wstring kWideName = L"\u00DCberweisung-\u65E5\u672C-\u00DF.txt";

TEST_F(Win32FilesTest, AWideNameIsWrittenReadListedAppendedAndRemovedUnderItsOwnName) {
    const std::string path = m_folder + "\\" + kName;
    ASSERT_TRUE(ReplaceFileWith(path, "first\r\n"));

    // On disk under the UTF-16 name, not under a code page's reading of the bytes.
    WIN32_FIND_DATAW found{};
    // The file name here is the compiler's own UTF-16 and does not pass through Widen. If Widen
    // and Narrow were wrong in matching ways, a round trip would hide it, but this search would
    // not find the file.
    const HANDLE find = ::FindFirstFileW((Widen(m_folder) + L"\\" + kWideName).c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    ::FindClose(find);
    EXPECT_EQ(std::wstring(found.cFileName), kWideName);

    const CPathFacts facts = LookAtPath(path);
    EXPECT_EQ(facts.m_kind, PathKind::RegularFile);
    // Five letters plus CR and LF; a text-mode write that expanded the line end would give 8.
    EXPECT_EQ(facts.m_nSize, 7u);

    const std::vector<CListedEntry> listed =
        ListFolder(m_folder, [](std::string_view name) { return name == kName; });
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].m_kind, ListedKind::RegularFile);
    EXPECT_TRUE(listed[0].m_bOwnedByUser);
    EXPECT_LE(listed[0].m_nWriteTimeNs, WallClockNowNs());
    // The write time must lie within the last ten minutes (600,000,000,000 ns), which catches a
    // time in the wrong unit or counted from the wrong epoch.
    EXPECT_GT(listed[0].m_nWriteTimeNs, WallClockNowNs() - 600'000'000'000LL);

    {
        // The inner scope closes the log before the file is read back and removed.
        CAppendingFile log = CAppendingFile::Open(path);
        ASSERT_TRUE(log);
        EXPECT_TRUE(log.IsNamedBy(path));
        EXPECT_TRUE(log.StillNamed());
        EXPECT_EQ(log.WriteAsMuchAs("second\r\n"), 8u);
    }
    std::string text;
    ASSERT_EQ(ReadWholeFile(path, true, text), WholeFileRead::Read);
    EXPECT_EQ(text, "first\r\nsecond\r\n");

    COpenFile file;
    ASSERT_TRUE(file.Open(path, false));
    // The file is now 7 + 8 = 15 bytes, so eight back from the end is offset 7, the start of the
    // second line.
    ASSERT_TRUE(file.Move(-8, COpenFile::From::End));
    std::uint8_t block[16] = {};
    // The block has room for 16 bytes but only 8 are left: a short read returns what there was,
    // and the next one returns 0 for the end of the file.
    EXPECT_EQ(file.Read(block, sizeof block), 8);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 8), "second\r\n");
    EXPECT_EQ(file.Read(block, sizeof block), 0);
    // Closed before the removal, because on Windows an open handle can block a deletion or keep
    // the name in place.
    EXPECT_TRUE(file.Close());

    EXPECT_TRUE(RemoveFile(path));
    EXPECT_EQ(LookAtPath(path).m_kind, PathKind::Missing);
}

TEST_F(Win32FilesTest, AFolderIsNeitherReadNorAppendedToAsAFile) {
    const std::string inner = m_folder + "\\" + kName;
    // The test removes this folder itself at its end, so that TearDown finds m_folder without a
    // subfolder in it.
    ASSERT_TRUE(MakeFolder(inner));
    EXPECT_EQ(LookAtPath(inner).m_kind, PathKind::Other);
    EXPECT_TRUE(IsFolder(inner));
    EXPECT_FALSE(IsRegularFile(inner));
    EXPECT_FALSE(CAppendingFile::Open(inner));
    std::string text;
    // A folder in the file's place is Failed, not Missing; only a path with nothing there counts
    // as missing.
    EXPECT_EQ(ReadWholeFile(inner, false, text), WholeFileRead::Failed);
    COpenFile file;
    EXPECT_FALSE(file.Open(inner, false));
    ::RemoveDirectoryW(Widen(inner).c_str());
}

TEST_F(Win32FilesTest, AMissingFileIsMissingAndItsErrorHasTheSystemsText) {
    // The parent folder "nothing" does not exist either, which is why the system reports
    // ERROR_PATH_NOT_FOUND below and not ERROR_FILE_NOT_FOUND.
    const std::string path = m_folder + "\\nothing\\" + kName;
    EXPECT_EQ(LookAtPath(path).m_kind, PathKind::Missing);
    std::string text;
    EXPECT_EQ(ReadWholeFile(path, false, text), WholeFileRead::Missing);
    COpenFile file;
    EXPECT_FALSE(file.Open(path, false));
    // Read straight after the failed Open, since a later system call may replace the thread's last
    // error.
    const int error = LastErrorNumber();
    EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(SystemErrorText(error).empty());
}

}  // namespace
}  // namespace kova
