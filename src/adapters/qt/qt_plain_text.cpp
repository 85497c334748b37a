// Plain tool tips: rich-looking text is escaped and kept on its lines.
#include "qt_plain_text.h"

#include <QTextDocument>
#include <QWidget>

namespace kova {

QString PlainToolTip(const QString& text) {
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpacePre) : text;
}

QString PlainTitle(const QString& text) {
    QString title = text;
    // An even run of marks is shown as half as many marks.
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return title;
}

void SetPlainToolTip(QWidget& widget, const QString& text) {
    widget.setToolTip(PlainToolTip(text));
    widget.setAccessibleDescription(text);
}

}  // namespace kova
