// The program's icons: each look at every size trays and title bars use, its small form the
// same picture at 16 pixels, and one drawing of a look shared by the windows and the tray.
#include <QDialog>
#include <QImage>
#include <QList>
#include <QSize>

#include <vector>

#include <gtest/gtest.h>

#include "adapters/qt/qt_icons.h"
#include "adapters/qt/qt_main_window.h"
#include "adapters/qt/qt_tray_icon.h"
#include "ports/tray_icon.h"

namespace kova {
namespace {

QImage Picture(const QIcon& icon, int size) {
    return icon.pixmap(QSize(size, size), 1.0).toImage();
}

TEST(QtIcons, EachLookIsDrawnAtEverySizeAndItsSmallFormIsTheSamePicture) {
    const QList<QSize> sizes{{16, 16}, {22, 22}, {24, 24},  {32, 32},
                             {48, 48}, {64, 64}, {128, 128}};
    for (const int look : {IconUnregistered, IconRegistered}) {
        SCOPED_TRACE(look);
        const QIcon full = ProgramIcon(look);
        EXPECT_EQ(full.availableSizes(), sizes);
        for (const QSize& size : sizes) {
            // Something is drawn in the middle at every size.
            EXPECT_GT(
                qAlpha(Picture(full, size.width()).pixel(size.width() / 2, size.height() / 2)), 0)
                << size.width();
        }
        const QIcon small = SmallProgramIcon(look);
        EXPECT_EQ(small.availableSizes(), QList<QSize>{QSize(16, 16)});
        EXPECT_EQ(Picture(small, 16), Picture(full, 16));
    }
    EXPECT_NE(Picture(ProgramIcon(IconRegistered), 32), Picture(ProgramIcon(IconUnregistered), 32));
}

TEST(QtIcons, LooksDrawnAheadAreThePicturesDrawnWhenAskedFor) {
    const QList<int> sizes{16, 22, 24, 32, 48, 64, 128};
    std::vector<QImage> asked;
    ForgetProgramIcons();
    for (const int look : {IconUnregistered, IconRegistered}) {
        for (const int size : sizes) {
            asked.push_back(Picture(ProgramIcon(look), size));
        }
    }
    // Destroyed unused, and used: the second is the one the program does.
    for (const bool use : {false, true}) {
        SCOPED_TRACE(use);
        ForgetProgramIcons();
        std::vector<QImage> ahead;
        {
            CQtIconsDrawnAhead drawing;
            if (use) {
                for (const int look : {IconUnregistered, IconRegistered}) {
                    for (const int size : sizes) {
                        ahead.push_back(Picture(ProgramIcon(look), size));
                    }
                }
            }
        }
        if (use) {
            ASSERT_EQ(ahead.size(), asked.size());
            for (std::size_t index = 0; index < asked.size(); ++index) {
                EXPECT_EQ(ahead[index], asked[index]) << index;
                EXPECT_EQ(ahead[index].format(), asked[index].format()) << index;
            }
        }
        // Once it is gone, the looks are drawn when asked for.
        EXPECT_EQ(Picture(ProgramIcon(IconRegistered), 24), asked[sizes.size() + 2]);
    }
}

TEST(QtIcons, TheMainWindowAndTheTrayShowOneDrawingOfALook) {
    CQtMainWindow window;
    CQtTrayIcon tray([] { return true; });
    tray.AddIcon(IconUnregistered, "Register Extension");
    EXPECT_EQ(tray.Icon().icon().cacheKey(), window.Widget().windowIcon().cacheKey());
    tray.AddIcon(IconRegistered, "Extn Registered");
    const qint64 registered = tray.Icon().icon().cacheKey();
    tray.AddIcon(IconUnregistered, "Register Extension");
    tray.AddIcon(IconRegistered, "Extn Registered");
    // Registering again shows the drawing made the first time, not a new one.
    EXPECT_EQ(tray.Icon().icon().cacheKey(), registered);
    EXPECT_EQ(SmallProgramIcon(IconRegistered).cacheKey(),
              SmallProgramIcon(IconRegistered).cacheKey());
    tray.RemoveIcon();
}

}  // namespace
}  // namespace kova
