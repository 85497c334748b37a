// Renders the two SVG icons into pixmaps of the common small and large sizes.
#include "qt_icons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <initializer_list>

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

QIcon DrawIcon(int iconResource, std::initializer_list<int> sizes) {
    InitIconResources();
    QSvgRenderer renderer(iconResource == IconRegistered
                              ? QStringLiteral(":/kova/registered.svg")
                              : QStringLiteral(":/kova/unregistered.svg"));
    QIcon icon;
    for (const int size : sizes) {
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

}  // namespace

QIcon ProgramIcon(int iconResource) {
    return DrawIcon(iconResource, {16, 22, 24, 32, 48, 64, 128});
}

QIcon SmallProgramIcon(int iconResource) {
    return DrawIcon(iconResource, {16});
}

}  // namespace kova
