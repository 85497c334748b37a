// The Win32 minipop as the agent sees it: where it sits, how it is framed, and where its blue
// text is drawn, read back from the window's pixels.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "adapters/win32/win32_minipop.h"

namespace kova {
namespace {

// OpenWindow takes a receiver for clicks; these tests make none, so both are ignored.
class NoClicks : public IMinipopClicks {
  public:
    void OnMinipopLeftClick() override {}
    void OnMinipopRightClick() override {}
};

// The client area's pixels, row by row, 0x00RRGGBB.
class ClientPixels {
  public:
    // Copies the window's client area into a bitmap whose memory can be read directly, then keeps
    // its own copy of the pixels. It is a snapshot: later painting does not show, so the window
    // must have painted before this runs.
    explicit ClientPixels(HWND window) {
        RECT client;
        GetClientRect(window, &client);
        // A client rectangle starts at 0, 0, so right and bottom are the width and height.
        m_nWidth = client.right;
        m_nHeight = client.bottom;
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = m_nWidth;
        info.bmiHeader.biHeight = -m_nHeight;  // top row first
        info.bmiHeader.biPlanes = 1;
        // At 32 bits a pixel the rows need no padding, so the whole bitmap is one block and pixel
        // x, y sits at y * width + x.
        info.bmiHeader.biBitCount = 32;
        HDC windowDc = GetDC(window);
        HDC memoryDc = CreateCompatibleDC(windowDc);
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memoryDc, bitmap);
        BitBlt(memoryDc, 0, 0, m_nWidth, m_nHeight, windowDc, 0, 0, SRCCOPY);
        // GDI may hold drawing calls back in a batch; they must be finished before the memory is
        // read past GDI.
        GdiFlush();
        const auto* first = static_cast<const std::uint32_t*>(bits);
        // Has to come before DeleteObject, which frees the memory that bits points to.
        m_pixels.assign(first, first + static_cast<std::size_t>(m_nWidth) * m_nHeight);
        // A bitmap still selected into a device context cannot be deleted properly, so the old one
        // goes back first.
        SelectObject(memoryDc, old);
        DeleteObject(bitmap);
        DeleteDC(memoryDc);
        ReleaseDC(window, windowDc);
    }

    bool IsBlue(int x, int y) const {
        const std::uint32_t pixel = m_pixels[static_cast<std::size_t>(y) * m_nWidth + x];
        // Strong blue with weak green and red, leaving room for smoothed letter edges. 0x000000FF
        // passes; white, 0x00FFFFFF, has enough blue but fails on green and red.
        return (pixel & 0xFF) > 150 && ((pixel >> 8) & 0xFF) < 120 && ((pixel >> 16) & 0xFF) < 120;
    }
    std::optional<int> FirstBlueRow() const {
        for (int y = 0; y < m_nHeight; ++y) {
            for (int x = 0; x < m_nWidth; ++x) {
                if (IsBlue(x, y)) {
                    return y;
                }
            }
        }
        return std::nullopt;
    }
    // Looks at the columns [from, to). Neither this nor IsBlue checks the range, so it must lie
    // within 0 and the width.
    bool AnyBlueInColumns(int from, int to) const {
        for (int y = 0; y < m_nHeight; ++y) {
            for (int x = from; x < to; ++x) {
                if (IsBlue(x, y)) {
                    return true;
                }
            }
        }
        return false;
    }
    // The rightmost column with blue in it, -1 for none.
    int LastBlueColumn() const {
        for (int x = m_nWidth - 1; x >= 0; --x) {
            if (AnyBlueInColumns(x, x + 1)) {
                return x;
            }
        }
        return -1;
    }
    // How many rows hold blue within the columns [from, to).
    int BlueRowsInColumns(int from, int to) const {
        int rows = 0;
        for (int y = 0; y < m_nHeight; ++y) {
            for (int x = from; x < to; ++x) {
                if (IsBlue(x, y)) {
                    ++rows;
                    // One blue pixel is enough for the row; going on would count the same row
                    // again.
                    break;
                }
            }
        }
        return rows;
    }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

  private:
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<std::uint32_t> m_pixels;
};

// Measures the height of a text line in the stock GUI font on the screen, independently of the
// minipop, for use as the expected line height.
int LineHeight() {
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size = {};
    GetTextExtentPoint32W(screen, L"123", 3, &size);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return size.cy;
}

// Lets the queued paint messages through, so the text is on the window before its pixels are read.
void DispatchPending() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&message);
    }
}

class Win32MinipopTest : public ::testing::Test {
  protected:
    HWND Show(const std::string& text) {
        m_view.OpenWindow(m_clicks);
        m_view.SetText(text);
        m_view.ShowWindow();
        DispatchPending();
        return m_view.Window();
    }

    NoClicks m_clicks;
    CWin32Minipop m_view;
};

TEST_F(Win32MinipopTest, SitsTopMostAtTheWorkAreasCornerInADialogFrameWithoutTaskbarEntry) {
    HWND window = Show("201");
    ASSERT_NE(window, nullptr);
    RECT workArea = {};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0));
    RECT frame = {};
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.left, workArea.right - kMinipopScreenOffset);
    EXPECT_EQ(frame.top, workArea.bottom - kMinipopScreenOffset);
    EXPECT_EQ(frame.right - frame.left, kMinipopWidth);
    EXPECT_EQ(frame.bottom - frame.top, kMinipopHeight);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so finding only WS_DLGFRAME under this
    // mask shows there is no title bar.
    EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_THICKFRAME), WS_POPUP | WS_DLGFRAME)
        << "a raised dialog frame, no title, no sizing border";
    const LONG_PTR extended = GetWindowLongPtrW(window, GWL_EXSTYLE);
    for (const LONG_PTR wanted : {WS_EX_TOPMOST, WS_EX_TOOLWINDOW, WS_EX_CLIENTEDGE}) {
        EXPECT_EQ(extended & wanted, wanted) << std::hex << wanted;
    }
    EXPECT_EQ(GetParent(window), nullptr);
    EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
}

TEST_F(Win32MinipopTest, DrawsTheTextFromTheTopThePaintRuleGives) {
    const int lineHeight = LineHeight();
    // One line, two lines parted by CR LF, and two parted by a lone CR.
    for (const std::string text : {"2010", "201\r\nJohn Smith", "201\rJohn"}) {
        HWND window = Show(text);
        ASSERT_NE(window, nullptr);
        const ClientPixels pixels(window);
        const int top = MinipopTextTop(pixels.Height(), lineHeight, text);
        const std::optional<int> firstBlue = pixels.FirstBlueRow();
        ASSERT_TRUE(firstBlue.has_value()) << text;
        // Letters start somewhat below the top of their line, so any row of the first line will
        // do: with a top of 10 and a line height of 13, rows 10 to 22 pass.
        EXPECT_GE(*firstBlue, top) << text;
        EXPECT_LT(*firstBlue, top + lineHeight) << text;
        // Closed so that the next text starts with a newly opened window.
        m_view.CloseWindow();
    }
}

TEST_F(Win32MinipopTest, EndsALineWiderThanTheWindowInAnEllipsisInsideItsEdges) {
    HWND window = Show("201\r\nJohn Smith of the Accounts Receivable Department");
    ASSERT_NE(window, nullptr);
    const ClientPixels pixels(window);
    const int last = pixels.LastBlueColumn();
    // Without any blue the result is -1, which would pass the edge check below for the wrong
    // reason.
    ASSERT_GE(last, 0);
    EXPECT_LT(last, pixels.Width() - 2) << "off the sunken edge";
    EXPECT_FALSE(pixels.AnyBlueInColumns(0, 2)) << "off the sunken edge";
    // A dot is a pixel or two high; a letter cut off at the edge is taller.
    EXPECT_LE(pixels.BlueRowsInColumns(last - 1, last + 1), 2) << "the line ends in a dot";
}

}  // namespace
}  // namespace kova
