// The opener's contract against ShellExecuteExW's request, taken by a launcher of the test's own
// so that no viewer starts; the clipboard read back after the test has put text on it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "adapters/win32/win32_clipboard.h"
#include "adapters/win32/win32_opener.h"
#include "contract/opener_contract.h"
#include "foundation/data_folder.h"
#include "platform/win32/wide_text.h"
#include "support/temp_environment.h"

namespace kova::contract {
namespace {

// Takes each request as the shell would get it: addresses open, a file that is not there
// fails as ShellExecuteExW does.
class RecordingLauncher {
  public:
    bool operator()(SHELLEXECUTEINFOW& request) {
        EXPECT_STREQ(request.lpVerb, L"open");
        EXPECT_NE(request.fMask & SEE_MASK_FLAG_NO_UI, 0u) << "the shell's own error box shows";
        const std::wstring file = request.lpFile;
        m_pOpened->push_back(Narrow(file));
        if (file.find(L"://") == std::wstring::npos &&
            GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return false;
        }
        return true;
    }
    std::vector<std::string>* m_pOpened;
};

class Win32OpenerHarness {
  public:
    IOpener& Opener() { return m_opener; }
    std::vector<std::string> OpenedShown() const { return m_opened; }

  private:
    std::vector<std::string> m_opened;
    CWin32Opener m_opener{RecordingLauncher{&m_opened}};
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, OpenerContract, Win32OpenerHarness);

TEST(Win32Opener, ATargetTheShellCannotOpenIsLoggedWithItsError) {
    test::TempEnvironment env;
    std::vector<std::string> opened;
    CWin32Opener opener{RecordingLauncher{&opened}};
    opener.Open("C:\\kova-contract-missing\\Kova4Remedy.html");
    opener.Open("https://help.example/kova");
    const std::string log = test::ReadFile(GetLogFilePath());
    EXPECT_NE(log.find("No viewer opened C:\\kova-contract-missing\\Kova4Remedy.html (error " +
                       std::to_string(ERROR_FILE_NOT_FOUND) + ")"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("help.example"), std::string::npos) << "an address that opened is logged";
}

// A hidden window owns what the test puts on the clipboard, as SetClipboardData needs.
class ClipboardWriter {
  public:
    ClipboardWriter()
        : m_owner(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                  nullptr)) {}
    ~ClipboardWriter() { DestroyWindow(m_owner); }
    ClipboardWriter(const ClipboardWriter&) = delete;
    ClipboardWriter& operator=(const ClipboardWriter&) = delete;

    // Replaces the clipboard's content with these bytes in that format (none: emptied).
    void Put(UINT format, const void* data, std::size_t size) {
        ASSERT_TRUE(OpenClipboard(m_owner));
        EmptyClipboard();
        if (data != nullptr) {
            HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
            std::memcpy(GlobalLock(memory), data, size);
            GlobalUnlock(memory);
            if (SetClipboardData(format, memory) == nullptr) {
                GlobalFree(memory);
                ADD_FAILURE() << "SetClipboardData failed: " << GetLastError();
            }
        }
        CloseClipboard();
    }
    void PutText(const std::string& text) {
        const std::wstring wide = Widen(text);
        Put(CF_UNICODETEXT, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    }

  private:
    HWND m_owner;
};

TEST(Win32Clipboard, ReadsBackTheTextPutOnIt) {
    const std::vector<std::string> texts = {
        "0123456789",
        "+44 (20) 7946 0958 ext. 12",
        "M\u00fcller \u260e \U0001d11e",  // beyond the 16-bit plane: a surrogate pair
        "",
    };
    ClipboardWriter writer;
    CWin32Clipboard clipboard;
    for (const std::string& text : texts) {
        writer.PutText(text);
        EXPECT_EQ(clipboard.GetText(), std::optional<std::string>(text)) << text;
    }
}

TEST(Win32Clipboard, HoldingNoTextGivesNothing) {
    ClipboardWriter writer;
    CWin32Clipboard clipboard;
    writer.PutText("0123456789");
    writer.Put(0, nullptr, 0);
    EXPECT_EQ(clipboard.GetText(), std::nullopt) << "an emptied clipboard";
    const UINT privateFormat = RegisterClipboardFormatW(L"KovaTestNotText");
    const char bytes[] = "0123456789";
    writer.Put(privateFormat, bytes, sizeof(bytes));
    EXPECT_EQ(clipboard.GetText(), std::nullopt) << "a format that is no text";
}

}  // namespace
}  // namespace kova::contract
