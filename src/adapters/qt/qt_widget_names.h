// How the Qt windows name their controls: object names from the control ids, accessible names
// from the labels, and the texts between the core's UTF-8 strings and Qt's.
#pragma once

#include <QString>

#include <string>

#include "foundation/utf8_text.h"

class QLabel;
class QWidget;

namespace kova {

// A caller's text that is not UTF-8 shows as Latin-1 where it is not, as in the web form.
inline QString ToQt(const std::string& text) {
    return QString::fromStdString(Utf8WithLatin1Fallback(text));
}
inline std::string FromQt(const QString& text) {
    return text.toStdString();
}

// "id1040" for control 1040: what tests and accessibility tools find a control by.
QString ControlName(int controlId);

// Names the control by its id and, unless it is a button (whose name is the text it shows),
// gives it its label's text without the mnemonic as its accessible name.
void NameControl(QWidget& control, int controlId, const QString& label);

// A label whose mnemonic moves the focus to control; the control is named as above.
QLabel* BuddyLabel(const QString& text, QWidget& control, int controlId, QWidget* parent);

// Centres a top-level window on the available area of its screen.
void CentreOnAvailableArea(QWidget& window);

}  // namespace kova
