// The minipop: its size, flags and place, left and right clicks delivered after the release
// (so that the core may close it in answer), and nothing once it is closed.
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>

#include "adapters/qt/qt_minipop.h"
#include "qt_test_support.h"

namespace kova {
namespace {

// Closes the window in answer, as the core does.
struct ClosingClicks : IMinipopClicks {
    explicit ClosingClicks(CQtMinipop& view) : m_view(view) {}
    void OnMinipopLeftClick() override {
        ++m_nLeft;
        m_view.CloseWindow();
    }
    void OnMinipopRightClick() override {
        ++m_nRight;
        m_view.CloseWindow();
    }
    CQtMinipop& m_view;
    int m_nLeft = 0;
    int m_nRight = 0;
};

TEST(QtMinipop, IsASmallTopMostWindowNearTheBottomRightCorner) {
    CQtMinipop view;
    ClosingClicks clicks(view);
    view.OpenWindow(clicks);
    view.SetText("5551234");
    view.ShowWindow();
    QWidget* window = view.Widget();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(kMinipopWidth, kMinipopHeight));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::Tool)) << "a tool window has no taskbar entry";
    EXPECT_EQ(window->cursor().shape(), Qt::PointingHandCursor);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window->pos(), QPoint(area.x() + area.width() - kMinipopScreenOffset,
                                    area.y() + area.height() - kMinipopScreenOffset));
}

TEST(QtMinipop, ClicksReachTheCoreWhichMayCloseTheWindow) {
    const struct {
        Qt::MouseButton button;
        int left;
        int right;
    } cases[] = {{Qt::LeftButton, 1, 0}, {Qt::RightButton, 0, 1}, {Qt::MiddleButton, 0, 1}};
    for (const auto& [button, left, right] : cases) {
        CQtMinipop view;
        ClosingClicks clicks(view);
        view.OpenWindow(clicks);
        view.ShowWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.Widget()));
        QTest::mouseClick(view.Widget(), button);
        // A middle click does nothing: the right click behind it is the first thing delivered.
        if (button == Qt::MiddleButton) {
            QTest::mouseClick(view.Widget(), Qt::RightButton);
        }
        EXPECT_TRUE(test::QtWaitFor([&] { return view.Widget() == nullptr; })) << button;
        EXPECT_EQ(clicks.m_nLeft, left) << button;
        EXPECT_EQ(clicks.m_nRight, right) << button;
    }
}

// A caller's text that is not UTF-8 is shown as Latin-1, as the web form holds it, not as
// replacement characters.
TEST(QtMinipop, CallerTextThatIsNotUtf8IsShownAsLatin1) {
    CQtMinipop view;
    ClosingClicks clicks(view);
    view.OpenWindow(clicks);
    view.SetText("Jos\xE9 \xC3\xA9");  // a Latin-1 byte, then UTF-8 for the same letter
    ASSERT_NE(view.Widget(), nullptr);
    EXPECT_EQ(view.Widget()->accessibleName(), QString::fromUtf8("Jos\u00E9 \u00E9"));
}

QImage Picture(const std::string& text) {
    CQtMinipop view;
    ClosingClicks clicks(view);
    view.OpenWindow(clicks);
    view.SetText(text);
    return view.Widget()->grab().toImage();
}

bool IsBlue(const QColor& colour) {
    return colour.blue() > 200 && colour.red() < 100 && colour.green() < 100;
}

// No window manager frames it: the window draws a raised dialog frame (light above and left,
// dark below and right) and inside it a sunken client edge (the other way round).
TEST(QtMinipop, DrawsARaisedDialogFrameRoundASunkenClientEdge) {
    const QImage picture = Picture("5551234");
    const int right = picture.width() - 1;
    const int bottom = picture.height() - 1;
    const int middleX = picture.width() / 2;
    const int middleY = picture.height() / 2;
    const auto lightness = [&](int x, int y) { return picture.pixelColor(x, y).lightness(); };
    const struct {
        const char* edge;
        int lighterX, lighterY, darkerX, darkerY;
    } cases[] = {
        {"frame, top against bottom", middleX, 0, middleX, bottom},
        {"frame, left against right", 0, middleY, right, middleY},
        {"client edge, bottom against top", middleX, bottom - 3, middleX, 3},
        {"client edge, right against left", right - 3, middleY, 3, middleY},
    };
    for (const auto& [edge, lighterX, lighterY, darkerX, darkerY] : cases) {
        EXPECT_GT(lightness(lighterX, lighterY), lightness(darkerX, darkerY)) << edge;
    }
}

// A caller id wider than the window ends in an ellipsis; centred and cut, it lost both ends.
TEST(QtMinipop, ACallerIdWiderThanTheWindowIsElidedNotCutAtBothEdges) {
    const QImage picture = Picture(std::string(60, '8'));
    int leftmost = picture.width();
    int rightmost = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (IsBlue(picture.pixelColor(x, y))) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
        }
    }
    ASSERT_GE(rightmost, 0) << "the text is drawn";
    // The frame and client edge take five pixels; the text keeps clear of the edge.
    EXPECT_GE(leftmost, 6);
    EXPECT_LE(rightmost, picture.width() - 7);
}

TEST(QtMinipop, TextWithACarriageReturnIsDrawnHigher) {
    // The blue text's first row: higher for a text with a line break.
    const auto firstBlueRow = [](const std::string& text) {
        const QImage picture = Picture(text);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (IsBlue(picture.pixelColor(x, y))) {
                    return y;
                }
            }
        }
        return -1;
    };
    const int oneLine = firstBlueRow("5551234");
    const int twoLines = firstBlueRow("5551234\r5559876");
    ASSERT_GE(oneLine, 0);
    ASSERT_GE(twoLines, 0);
    EXPECT_LT(twoLines, oneLine);
}

}  // namespace
}  // namespace kova
