// The Windows program's resources, read from kova4remedy.exe loaded as data: the version strings
// the banner and the About box show, the icons of both looks in every size, and the manifest.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/wide_text.h"
#include "shell/version_table.h"

namespace kova {
namespace {

// The resource types by number: the build's headers name them in their narrow form.
const wchar_t* const kVersionType = MAKEINTRESOURCEW(16);
// The group is the directory that lists an icon's pictures; the ids used below name groups, not
// single pictures.
const wchar_t* const kIconGroupType = MAKEINTRESOURCEW(14);
const wchar_t* const kManifestType = MAKEINTRESOURCEW(24);

// Loads the program anew for each test and frees it afterwards. Pointers into its resources are
// valid only while it is loaded.
class ProgramResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Loaded as data, the program is mapped without running its entry point or loading the
        // libraries it imports.
        m_program = LoadLibraryExW(Widen(KOVA_CLIENT_PATH).c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(m_program, nullptr) << KOVA_CLIENT_PATH << ": " << GetLastError();
    }
    void TearDown() override {
        // A fatal failure in SetUp skips the test body but not TearDown, so the handle may still
        // be null here.
        if (m_program != nullptr) {
            FreeLibrary(m_program);
        }
    }

    // The bytes of a resource, empty when it is missing.
    std::vector<unsigned char> Resource(const wchar_t* type, int id) const {
        // A missing resource gives null, and each later step passes the null on until the empty
        // result.
        HRSRC found = FindResourceW(m_program, MAKEINTRESOURCEW(id), type);
        HGLOBAL loaded = found != nullptr ? LoadResource(m_program, found) : nullptr;
        const auto* bytes =
            static_cast<const unsigned char*>(loaded != nullptr ? LockResource(loaded) : nullptr);
        if (bytes == nullptr) {
            return {};
        }
        // Copies the bytes, so the result does not depend on the loaded program. Memory from
        // LockResource needs no unlocking.
        return {bytes, bytes + SizeofResource(m_program, found)};
    }

    HMODULE m_program = nullptr;
};

// For a string the length counts characters with the closing null, so "Kova4Remedy" has length 12
// and 11 are taken. A length of 0 must be caught first, because the unsigned length - 1 would wrap
// round.
std::string VersionValue(std::vector<unsigned char>& version, const std::wstring& path) {
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(version.data(), path.c_str(), &value, &length) || length == 0) {
        return {};
    }
    return Narrow(std::wstring(static_cast<const wchar_t*>(value), length - 1));
}

TEST_F(ProgramResourcesTest, VersionResourceCarriesTheStringsTheProgramReports) {
    std::vector<unsigned char> version = Resource(kVersionType, 1);
    ASSERT_FALSE(version.empty());
    void* translation = nullptr;
    UINT length = 0;
    ASSERT_TRUE(
        VerQueryValueW(version.data(), L"\\VarFileInfo\\Translation", &translation, &length));
    // Here the length is in bytes: one pair of 16-bit numbers, language and code page.
    ASSERT_EQ(length, 4u);
    const CVersionTable& table = ProgramVersionTable();
    ASSERT_EQ(table.m_nTranslation, 4u);
    EXPECT_EQ(std::memcmp(translation, table.m_pTranslation, 4), 0);

    // The block is named by language and code page in hexadecimal; the closing backslash lets a
    // string's name be appended directly.
    const std::wstring block = L"\\StringFileInfo\\040904B0\\";
    for (const char* name : {"ProductName", "FileVersion"}) {
        EXPECT_EQ(VersionValue(version, block + Widen(name)), GetVersionString(table, name))
            << name;
    }
    // Fixed texts besides the comparison above, which would also pass if the resource and the
    // table were wrong in the same way.
    EXPECT_EQ(VersionValue(version, block + L"ProductName"), "Kova4Remedy");
    EXPECT_EQ(VersionValue(version, block + L"FileDescription"), "Kova for Remedy");
}

// An icon group's directory: a 6-byte header, then 14 bytes per picture, its width first.
std::vector<int> IconWidths(const std::vector<unsigned char>& group) {
    std::vector<int> widths;
    if (group.size() < 6) {
        return widths;
    }
    // The count is stored low byte first, in bytes 4 and 5.
    const int count = group[4] | (group[5] << 8);
    // Stops before an entry that would run past the end, so a cut-off group gives fewer widths.
    // Four pictures need 6 + 14 * 4 = 62 bytes; the width of the second is byte 20.
    for (int i = 0; i < count && 6 + 14 * (i + 1) <= static_cast<int>(group.size()); ++i) {
        widths.push_back(group[6 + 14 * i]);
    }
    return widths;
}

TEST_F(ProgramResourcesTest, BothIconLooksLoadInEverySize) {
    for (const int id : {128, 205}) {
        // The directory has to be checked as well as the loading: LoadImageW scales the nearest
        // picture when a size is missing, and so would succeed anyway.
        EXPECT_EQ(IconWidths(Resource(kIconGroupType, id)), (std::vector<int>{16, 24, 32, 48}))
            << id;
        for (const int size : {16, 24, 32, 48}) {
            HANDLE icon = LoadImageW(m_program, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0);
            EXPECT_NE(icon, nullptr) << id << " at " << size;
            // Loaded without LR_SHARED, each icon belongs to the test and has to be destroyed.
            if (icon != nullptr) {
                DestroyIcon(static_cast<HICON>(icon));
            }
        }
    }
}

TEST_F(ProgramResourcesTest, ManifestAsksForWhatTheProgramNeeds) {
    const std::vector<unsigned char> manifest = Resource(kManifestType, 1);
    const std::string text(manifest.begin(), manifest.end());
    // The texts are matched byte for byte, including quotes and spacing. The ">" before
    // PerMonitorV2 makes it the element's whole value, not one entry of a list.
    for (const char* wanted :
         {"<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8"
          "</activeCodePage>",
          ">PerMonitorV2</dpiAwareness>", "level=\"asInvoker\"",
          "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""}) {
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted;
    }
}

}  // namespace
}  // namespace kova
