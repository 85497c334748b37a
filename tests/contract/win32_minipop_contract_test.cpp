// The minipop contract run against the Win32 window: clicks are real mouse input at the
// window's centre, and the text shown is the window's name, what a screen reader reads.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "adapters/win32/win32_minipop.h"
#include "contract/minipop_view_contract.h"
#include "support/win32_mouse.h"

namespace kova::contract {
namespace {

class Win32MinipopHarness {
  public:
    IMinipopView& View() { return m_view; }
    bool IsShown() const { return m_view.Window() != nullptr && IsWindowVisible(m_view.Window()); }
    std::string TextShown() const { return test::WindowTextOf(m_view.Window()); }
    void LeftClick() { Click(test::MouseButton::Left); }
    void RightClick() { Click(test::MouseButton::Right); }

  private:
    void Click(test::MouseButton button) {
        if (IsShown()) {
            EXPECT_TRUE(test::ClickAndDispatch(m_view.Window(), button));
        }
    }

    CWin32Minipop m_view;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, MinipopViewContract, Win32MinipopHarness);

}  // namespace
}  // namespace kova::contract
