// Control names, accessible names, mnemonic labels and centring shared by the Qt windows.
#include "qt_widget_names.h"

#include <QAbstractButton>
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
    // A button is announced by the text it shows now ("Disconnect", "Hangup"), which Qt reads
    // afresh; a fixed name would go stale when the core changes the text.
    if (qobject_cast<QAbstractButton*>(&control) != nullptr) {
        return;
    }
    QString spoken = label;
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
    window.adjustSize();
    const QRect area = screen->availableGeometry();
    QRect frame = window.frameGeometry();
    frame.moveCenter(area.center());
    // A window larger than the area keeps its top-left corner, and its title bar, on it.
    frame.moveLeft(qMax(frame.left(), area.left()));
    frame.moveTop(qMax(frame.top(), area.top()));
    window.move(frame.topLeft());
}

}  // namespace kova
