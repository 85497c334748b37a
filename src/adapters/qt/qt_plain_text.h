// Texts that come from the server, a caller or a file are shown as they are: never read as
// rich text, whose tags would vanish or format what follows them.
#pragma once

#include <QString>

class QWidget;

namespace kova {

// A tool tip that shows text exactly; Qt reads a tip as rich text whenever it looks like some.
QString PlainToolTip(const QString& text);

// A window title that shows text exactly: Qt takes "[*]" in a title for its modified mark.
QString PlainTitle(const QString& text);

// Sets the tip above, and the same text, untouched, as what a screen reader describes.
void SetPlainToolTip(QWidget& widget, const QString& text);

}  // namespace kova
