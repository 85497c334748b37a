// How the Qt windows name their controls: object names from the control ids, accessible names
// from the labels, and the texts between the core's UTF-8 strings and Qt's.
#pragma once

#include <QString>

#include <string>

class QLabel;
class QWidget;

namespace kova {

inline QString ToQt(const std::string& text) {
    return QString::fromStdString(text);
}
inline std::string FromQt(const QString& text) {
    return text.toStdString();
}

// "id1040" for control 1040: what tests and accessibility tools find a control by.
QString ControlName(int controlId);

// Names the control by its id and gives it its label's text without the mnemonic as its
// accessible name.
void NameControl(QWidget& control, int controlId, const QString& label);

// A label whose mnemonic moves the focus to control; the control is named as above.
QLabel* BuddyLabel(const QString& text, QWidget& control, int controlId, QWidget* parent);

// Centres a top-level window on the available area of its screen.
void CentreOnAvailableArea(QWidget& window);

}  // namespace kova
