// Control names, accessible names, mnemonic labels and centring shared by the Qt windows.
#include "qt_widget_names.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

namespace kova {

// Gives controls stable object names and spoken names, pairs labels with their controls and
// centres windows on the screen.
QString ControlName(int controlId) {
    return QStringLiteral("id%1").arg(controlId);
}

void NameControl(QWidget& control, int controlId, const QString& label) {
    control.setObjectName(ControlName(controlId));
    QString spoken = label;
    // The mnemonic mark is for the eye only: "&Dial" is spoken as "Dial".
    spoken.remove(QLatin1Char('&'));
    control.setAccessibleName(spoken);
}

QLabel* BuddyLabel(const QString& text, QWidget& control, int controlId, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(&control);
    NameControl(control, controlId, text);
    return label;
}

void CentreOnAvailableArea(QWidget& window) {
    QScreen* screen =
        window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    // The size must settle first, because the position is worked out from the frame's width and
    // height.
    window.adjustSize();
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    // move() takes the corner of the frame, title bar included, so the frame's corner is passed
    // and not the client area's.
    window.move(frame.topLeft());
}

}  // namespace kova
