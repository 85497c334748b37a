// The minipop: its size, flags and place, left and right clicks delivered after the release
// (so that the core may close it in answer), and nothing once it is closed.
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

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

TEST(QtMinipop, TextWithACarriageReturnIsDrawnHigher) {
    // The blue text's first row: higher for a text with a line break.
    const auto firstBlueRow = [](const std::string& text) {
        CQtMinipop view;
        ClosingClicks clicks(view);
        view.OpenWindow(clicks);
        view.SetText(text);
        const QImage picture = view.Widget()->grab().toImage();
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor colour = picture.pixelColor(x, y);
                if (colour.blue() > 200 && colour.red() < 100 && colour.green() < 100) {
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
