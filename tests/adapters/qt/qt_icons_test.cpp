// The program's icons: each look at every size trays and title bars use, its small form the
// same picture at 16 pixels, and one drawing of a look shared by the windows and the tray.
#include <QDialog>
#include <QImage>
#include <QList>
#include <QSize>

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
