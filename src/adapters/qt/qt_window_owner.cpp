// The owner of a box: the window the agent works in, which the window manager keeps it above.
#include "qt_window_owner.h"

#include <QApplication>

namespace kova {

QWidget* OwnerWindow(QWidget* fallback) {
    QWidget* active = QApplication::activeWindow();
    return active != nullptr ? active : fallback;
}

void KeepAboveOurTopmostWindows(QWidget& window) {
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != &window && other->isVisible() &&
            other->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            // Stacked in the same layer, the newer window goes on top.
            window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
            return;
        }
    }
}

}  // namespace kova
