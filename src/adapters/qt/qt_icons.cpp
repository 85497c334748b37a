// Draws the two SVG icons into pixmaps of the common small and large sizes, once per look:
// the main window, the tray and every other window share the drawing.
#include "qt_icons.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "ports/tray_icon.h"

// The resources live in this static library; they must be registered by name.
static void InitIconResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(kova_icons);
        return true;
    }();
    (void)registered;
}

namespace kova {

namespace {

constexpr int kSmallSize = 16;
constexpr int kSizes[] = {kSmallSize, 22, 24, 32, 48, 64, 128};

bool IsRegistered(int iconResource) {
    return iconResource == IconRegistered;
}

QIcon DrawIcon(int iconResource) {
    InitIconResources();
    QSvgRenderer renderer(IsRegistered(iconResource) ? QStringLiteral(":/kova/registered.svg")
                                                     : QStringLiteral(":/kova/unregistered.svg"));
    QIcon icon;
    for (const int size : kSizes) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The drawn looks, full and small, unregistered first. Pixmaps belong to the application:
// they are let go when it ends, and drawn again if another one starts.
struct CDrawnIcons {
    QIcon m_full[2];
    QIcon m_small[2];
    bool m_bForgetOnExit = false;
};

CDrawnIcons& Drawn() {
    static CDrawnIcons drawn;
    return drawn;
}

void ForgetDrawnIcons() {
    Drawn() = CDrawnIcons{};
}

QIcon& FullIcon(int iconResource) {
    CDrawnIcons& drawn = Drawn();
    QIcon& icon = drawn.m_full[IsRegistered(iconResource) ? 1 : 0];
    if (icon.isNull()) {
        icon = DrawIcon(iconResource);
        if (!drawn.m_bForgetOnExit) {
            qAddPostRoutine(&ForgetDrawnIcons);
            drawn.m_bForgetOnExit = true;
        }
    }
    return icon;
}

}  // namespace

QIcon ProgramIcon(int iconResource) {
    return FullIcon(iconResource);
}

QIcon SmallProgramIcon(int iconResource) {
    QIcon& full = FullIcon(iconResource);
    QIcon& small = Drawn().m_small[IsRegistered(iconResource) ? 1 : 0];
    if (small.isNull()) {
        // The full look's own 16-pixel drawing.
        small.addPixmap(full.pixmap(QSize(kSmallSize, kSmallSize), 1.0));
    }
    return small;
}

}  // namespace kova
