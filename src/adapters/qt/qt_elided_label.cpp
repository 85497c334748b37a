// The elided label and its accessible side: the name its owner gives it, the whole text as its
// value and as readable text.
#include "qt_elided_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QResizeEvent>

#include "qt_accessible_factory.h"
#include "qt_plain_text.h"

namespace kova {
namespace {

// Read-only text: the whole text whatever is drawn; no caret, no selection.
class CElidedLabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit CElidedLabelAccessible(CElidedLabel& label)
        : QAccessibleWidget(&label, QAccessible::StaticText) {}

    // An owner's name such as "Status" is read as the name and the full text as the value; without
    // an owner's name the full text serves as both.
    QString text(QAccessible::Text kind) const override {
        switch (kind) {
            case QAccessible::Name:
                return Label().accessibleName().isEmpty() ? Label().FullText()
                                                          : Label().accessibleName();
            case QAccessible::Value:
                return Label().FullText();
            case QAccessible::Description:
                return Label().accessibleDescription();
            default:
                return QAccessibleWidget::text(kind);
        }
    }
    // The cast matters: with two base classes, the text interface lies at another address than the
    // object's start, and a void pointer cannot be adjusted later.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    // A negative or too large end means the end of the text, and the start is then held between 0
    // and that end. For "Kova line", 5 and -1 give "line", while 7 and 3 give an empty string.
    QString text(int startOffset, int endOffset) const override {
        const QString& whole = Label().FullText();
        if (endOffset < 0 || endOffset > whole.size()) {
            endOffset = static_cast<int>(whole.size());
        }
        startOffset = qBound(0, startOffset, endOffset);
        return whole.mid(startOffset, endOffset - startOffset);
    }
    // Counts the uncut text, in the same UTF-16 units as the offsets that text takes.
    int characterCount() const override { return static_cast<int>(Label().FullText().size()); }
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = offset;
        *endOffset = offset;
        return QString();
    }

  private:
    // The constructor takes only a CElidedLabel, so the widget can be cast without a check.
    const CElidedLabel& Label() const { return *static_cast<const CElidedLabel*>(widget()); }
};

}  // namespace

CElidedLabel::CElidedLabel(QWidget* parent) : QLabel(parent) {
    InstallAccessibleFactory<CElidedLabel, CElidedLabelAccessible>();
    // Otherwise QLabel would guess the format, and a text with tags in it could be drawn as rich
    // text.
    setTextFormat(Qt::PlainText);
    // The layout gives it the width the other controls make; its text asks for none.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

// The stored text changes first, because Elide and the accessible side both read it. The change is
// announced last, so a screen reader that asks back gets the new value.
void CElidedLabel::SetFullText(const QString& text) {
    m_fullText = text;
    SetPlainToolTip(*this, text);
    Elide();
    QAccessibleValueChangeEvent changed(this, text);
    QAccessible::updateAccessibility(&changed);
}

// A width of 0 lets the layout shrink the label below its text; the height stays that of a normal
// label.
QSize CElidedLabel::minimumSizeHint() const {
    return QSize(0, QLabel::minimumSizeHint().height());
}

// Each cut starts from the full text, not from what is drawn, so widening the label brings hidden
// words back.
void CElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

void CElidedLabel::Elide() {
    // One line: breaks and tabs would be drawn as nothing or as boxes.
    QString line = m_fullText;
    // Characters are replaced one for one: a tab becomes one space, a carriage return with a line
    // feed two. Only this copy changes, so the tool tip and the accessible value keep their
    // breaks.
    for (QChar& each : line) {
        if (each.category() == QChar::Other_Control || each == QChar::LineSeparator ||
            each == QChar::ParagraphSeparator) {
            each = QLatin1Char(' ');
        }
    }
    // QLabel's own text is now the cut one, so code that needs the whole text must use FullText,
    // not text().
    QLabel::setText(fontMetrics().elidedText(line, Qt::ElideRight, contentsRect().width()));
}

}  // namespace kova
