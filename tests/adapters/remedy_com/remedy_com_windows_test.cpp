// The desktop help-desk client's windows through the system's window calls: a frame of a class
// of the test's own, its multiple-document client and form windows titled as the client titles
// them, made in this process.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "adapters/remedy_com/remedy_com_windows.h"
#include "platform/win32/wide_text.h"

namespace kova {
namespace {

// A frame with a form area and the form windows named, destroyed with the test.
class RemedyComWindowsTest : public ::testing::Test {
  protected:
    RemedyComWindowsTest()
        : m_strFrameClass(L"KovaTestFrame" + std::to_wstring(::GetCurrentProcessId())),
          m_windows(m_strFrameClass) {
        WNDCLASSW frameClass{};
        frameClass.lpfnWndProc = ::DefWindowProcW;
        frameClass.hInstance = ::GetModuleHandleW(nullptr);
        frameClass.lpszClassName = m_strFrameClass.c_str();
        ::RegisterClassW(&frameClass);
        WNDCLASSW formClass = frameClass;
        formClass.lpfnWndProc = ::DefMDIChildProcW;
        formClass.lpszClassName = kFormClass;
        ::RegisterClassW(&formClass);

        m_hFrame = ::CreateWindowExW(0, m_strFrameClass.c_str(), L"Remedy User",
                                     WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 640, 480, nullptr,
                                     nullptr, frameClass.hInstance, nullptr);
        CLIENTCREATESTRUCT client{};
        m_hArea = ::CreateWindowExW(0, L"MDIClient", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 600, 400,
                                    m_hFrame, nullptr, frameClass.hInstance, &client);
    }
    ~RemedyComWindowsTest() override {
        ::DestroyWindow(m_hFrame);
        ::UnregisterClassW(m_strFrameClass.c_str(), ::GetModuleHandleW(nullptr));
        ::UnregisterClassW(kFormClass, ::GetModuleHandleW(nullptr));
    }

    HWND OpenForm(const std::string& title) {
        const std::wstring wide = Widen(title);
        return ::CreateMDIWindowW(kFormClass, wide.c_str(), WS_VISIBLE, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 300, 200, m_hArea, ::GetModuleHandleW(nullptr), 0);
    }

    static RemedyWindow Name(HWND window) { return reinterpret_cast<RemedyWindow>(window); }

    static constexpr const wchar_t* kFormClass = L"KovaTestForm";
    std::wstring m_strFrameClass;
    CRemedyComWindows m_windows;
    HWND m_hFrame = nullptr;
    HWND m_hArea = nullptr;
};

TEST_F(RemedyComWindowsTest, TheFrameAndItsFormAreaAreFoundByClass) {
    ASSERT_NE(m_hFrame, nullptr);
    ASSERT_NE(m_hArea, nullptr);
    EXPECT_EQ(m_windows.FindFrameWindow(), Name(m_hFrame));
    EXPECT_EQ(m_windows.FindFormArea(Name(m_hFrame)), Name(m_hArea));
    const HWND form = OpenForm("Case Log - New");
    EXPECT_EQ(m_windows.FindFormArea(Name(form)), kNoRemedyWindow);
    EXPECT_EQ(m_windows.FindFormArea(kNoRemedyWindow), kNoRemedyWindow);

    CRemedyComWindows elsewhere(L"KovaNoSuchFrameClass");
    EXPECT_EQ(elsewhere.FindFrameWindow(), kNoRemedyWindow);
}

TEST_F(RemedyComWindowsTest, EveryFormWindowIsVisitedWithItsTitleInFull) {
    const std::vector<std::string> titles = {"Café Log - Modify", "café log - New",
                                             "Case Log – 東京 " + std::string(120, 'x')};
    std::vector<HWND> forms;
    for (const std::string& title : titles) {
        forms.push_back(OpenForm(title));
        ASSERT_NE(forms.back(), nullptr);
    }
    std::vector<std::string> seen;
    EXPECT_TRUE(m_windows.VisitChildWindows(Name(m_hFrame), [&](RemedyWindow window) {
        const std::string title = m_windows.GetWindowTitle(window);
        if (!title.empty()) {
            seen.push_back(title);
        }
        return true;
    }));
    std::sort(seen.begin(), seen.end());
    std::vector<std::string> expected = titles;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);

    int visited = 0;
    EXPECT_FALSE(m_windows.VisitChildWindows(Name(m_hFrame), [&](RemedyWindow) {
        ++visited;
        return false;
    }));
    EXPECT_EQ(visited, 1);
    EXPECT_EQ(m_windows.GetWindowTitle(kNoRemedyWindow), "");
}

TEST_F(RemedyComWindowsTest, TheFormAreaActivatesClosesAndDestroysItsForms) {
    const HWND first = OpenForm("Case Log - New");
    const HWND second = OpenForm("Case Log - Modify");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const RemedyWindow area = Name(m_hArea);
    EXPECT_EQ(m_windows.GetActiveFormWindow(area), Name(second));
    m_windows.ActivateFormWindow(area, Name(first));
    EXPECT_EQ(m_windows.GetActiveFormWindow(area), Name(first));

    m_windows.CloseWindow(Name(first));
    EXPECT_FALSE(::IsWindow(first));
    m_windows.DestroyFormWindow(area, Name(second));
    EXPECT_FALSE(::IsWindow(second));
    EXPECT_EQ(m_windows.GetActiveFormWindow(area), kNoRemedyWindow);
}

TEST_F(RemedyComWindowsTest, AMinimisedFrameIsRestored) {
    ASSERT_NE(m_hFrame, nullptr);
    m_windows.ShowWindow(Name(m_hFrame), SW_MINIMIZE);
    EXPECT_TRUE(m_windows.IsMinimised(Name(m_hFrame)));
    m_windows.ShowWindow(Name(m_hFrame), IRemedyForeground::ShowRestore);
    EXPECT_FALSE(m_windows.IsMinimised(Name(m_hFrame)));
    EXPECT_TRUE(::IsWindowVisible(m_hFrame));
}

}  // namespace
}  // namespace kova
