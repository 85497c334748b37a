// The link label, its focus mark, and its accessible side: the link role and a press action.
#include "qt_link_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "qt_accessible_factory.h"
#include "qt_plain_text.h"

namespace kova {
namespace {

// Shows an underlined caption that acts as a link and runs the callback its owner supplied. A left
// mouse release, Return, Enter, Space and the accessible press action all end in Open, which calls
// m_onOpen. The address serves only as the tool tip, so what is opened is up to the callback. The
// accessible class keeps no state of its own and reads the label each time.
class CLinkAccessible : public QAccessibleWidget {
  public:
    explicit CLinkAccessible(CLinkLabel& link) : QAccessibleWidget(&link, QAccessible::Link) {}

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
            case QAccessible::Name:
                // The caption is the name unless the owner has set one.
                return Link().accessibleName().isEmpty() ? Link().text() : Link().accessibleName();
            case QAccessible::Description:
                return Link().accessibleDescription();
            default:
                return QAccessibleWidget::text(kind);
        }
    }
    // The press action is put before the inherited ones; doAction must handle each name added
    // here, since the base class does not know it as this link's.
    QStringList actionNames() const override {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            Link().Open();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

  private:
    CLinkLabel& Link() const { return *static_cast<CLinkLabel*>(widget()); }
};

}  // namespace

// onOpen must hold a callable: Open calls it unchecked, and an empty std::function throws.
CLinkLabel::CLinkLabel(const QString& caption, const QString& address, QWidget* parent,
                       std::function<void()> onOpen)
    : QLabel(parent), m_onOpen(std::move(onOpen)) {
    InstallAccessibleFactory<CLinkLabel, CLinkAccessible>();
    setTextFormat(Qt::PlainText);
    setText(caption);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    // A QLabel takes no focus by default, and without it keyPressEvent would never see the keys
    // that open the link.
    setFocusPolicy(Qt::StrongFocus);
    SetPlainToolTip(*this, address);
}

void CLinkLabel::SetColour(QRgb colour) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgb(colour));
    setPalette(palette);
}

void CLinkLabel::Open() {
    m_onOpen();
}

void CLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Open();
    }
}

void CLinkLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            Open();
            return;
        default:
            // Other keys go on to the base class, which lets them reach the parent, such as Escape
            // for a dialog.
            QLabel::keyPressEvent(event);
    }
}

void CLinkLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (hasFocus()) {
        QStylePainter painter(this);
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // Round the text, not the whole width the layout gave the label.
        const QRect area = contentsRect();
        // Two pixels are added to the text's width and the result is clipped to the label. With no
        // margins, an 80-pixel text gets an 82-pixel mark in a 200-pixel label, but 60 pixels in a
        // 60-pixel one.
        focus.rect = QRect(area.left(), area.top(), fontMetrics().horizontalAdvance(text()) + 2,
                           area.height()) &
                     rect();
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

}  // namespace kova
