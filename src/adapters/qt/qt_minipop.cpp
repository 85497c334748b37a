// The minipop's window: placement, the paint rule for its text, the hand cursor and the clicks.
#include "qt_minipop.h"

#include <qdrawutil.h>
#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "ports/tray_icon.h"
#include "qt_deliver_later.h"
#include "qt_icons.h"
#include "qt_widget_names.h"

namespace kova {
namespace {

// The dialog frame is three pixels, the client edge inside it two (a window manager draws no
// frame round a frameless window, so the window draws its own).
constexpr int kDialogFrame = 3;
constexpr int kClientEdge = 2;
// Keeps an elided text's ellipsis off the sunken edge.
constexpr int kTextPadding = 2;

void DrawFrame(QPainter& painter, const QRect& outer, const QPalette& palette) {
    qDrawWinPanel(&painter, outer, palette, false);
    painter.setPen(palette.color(QPalette::Button));
    painter.drawRect(outer.adjusted(2, 2, -3, -3));
    qDrawWinPanel(&painter,
                  outer.adjusted(kDialogFrame, kDialogFrame, -kDialogFrame, -kDialogFrame), palette,
                  true);
}

}  // namespace

class CQtMinipop::CWindow : public QFrame {
  public:
    CWindow(IMinipopClicks& clicks, const QIcon& icon, bool unmanaged)
        : QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                              Qt::WindowDoesNotAcceptFocus |
                              (unmanaged ? Qt::X11BypassWindowManagerHint : Qt::WindowFlags())),
          m_clicks(clicks) {
        setObjectName(QStringLiteral("minipop"));
        // Never shown (no taskbar entry), but without one the program's icon in all its sizes
        // would be sent for each minipop.
        setWindowIcon(icon);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFrameStyle(QFrame::NoFrame);
        constexpr int kBorder = kDialogFrame + kClientEdge;
        setContentsMargins(kBorder, kBorder, kBorder, kBorder);
        setFixedSize(kMinipopWidth, kMinipopHeight);
        setCursor(Qt::PointingHandCursor);
        setAutoFillBackground(true);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.x() + area.width() - kMinipopScreenOffset,
                 area.y() + area.height() - kMinipopScreenOffset);
        }
    }

    void SetText(const std::string& text) {
        m_strText = text;
        // Painted text is invisible to a screen reader.
        setAccessibleName(ToQt(text));
        // Unlike update(), this paints before returning, so a visible window shows the new text
        // even if the caller is slow to get back to the event loop.
        repaint();
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter painter(this);
        DrawFrame(painter, rect(), palette());
        painter.setPen(QColor::fromRgb(kMinipopTextRgb));
        const QRect client = contentsRect();
        const int lineHeight = fontMetrics().boundingRect(QStringLiteral("123")).height();
        QRect textRect = client.adjusted(kTextPadding, 0, -kTextPadding, 0);
        textRect.setTop(client.top() + MinipopTextTop(client.height(), lineHeight, m_strText));
        // A carriage return, alone or before a line feed, breaks the line; a line wider than
        // the window ends in an ellipsis rather than losing both its ends.
        QString shown = ToQt(m_strText);
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QStringList lines = shown.split(QLatin1Char('\n'));
        for (QString& line : lines) {
            line = fontMetrics().elidedText(line, Qt::ElideRight, textRect.width());
        }
        painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop, lines.join(QLatin1Char('\n')));
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            DeliverLater(*this, [this] { m_clicks.OnMinipopLeftClick(); });
        } else if (event->button() == Qt::RightButton) {
            DeliverLater(*this, [this] { m_clicks.OnMinipopRightClick(); });
        }
    }

  private:
    IMinipopClicks& m_clicks;
    std::string m_strText;
};

CQtMinipop::CQtMinipop() : m_icon(SmallProgramIcon(IconUnregistered)) {}
CQtMinipop::~CQtMinipop() = default;

QWidget* CQtMinipop::Widget() const {
    return m_window.get();
}

void CQtMinipop::OpenWindow(IMinipopClicks& clicks) {
    m_window = std::make_unique<CWindow>(clicks, m_icon, m_bUnmanaged);
}

void CQtMinipop::CloseWindow() {
    m_window.reset();
}

void CQtMinipop::SetText(const std::string& text) {
    if (m_window) {
        m_window->SetText(text);
    }
}

void CQtMinipop::ShowWindow() {
    if (m_window) {
        m_window->show();
        m_window->raise();
    }
}

void CQtMinipop::HideWindow() {
    if (m_window) {
        m_window->hide();
    }
}

}  // namespace kova
