// Window managers draw the caption in a bold face, with the window's icon before it and up to
// three buttons after it, each about a line high, and cut it where the window is too narrow.
#include "qt_caption_width.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace kova {
namespace {

constexpr int kTitleBarButtons = 4;  // the icon, minimise, maximise, close
constexpr int kTitleBarPadding = 40;

}  // namespace

int CaptionWidth(const QWidget& window) {
    QFont bold = window.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    return metrics.horizontalAdvance(window.windowTitle()) +
           kTitleBarButtons * (metrics.height() + 6) + kTitleBarPadding;
}

void FitCaption(QWidget& window) {
    const QSize least = window.minimumSizeHint();
    window.setMinimumSize(std::max(least.width(), CaptionWidth(window)), least.height());
}

}  // namespace kova
