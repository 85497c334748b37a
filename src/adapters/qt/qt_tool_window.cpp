// Esc, the close box and Enter of the core's tool windows, delivered from the event loop.
#include "qt_tool_window.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "qt_deliver_later.h"

namespace kova {

CToolWindow::CToolWindow(std::function<void()> onCancel, std::function<void()> onEnter,
                         QWidget* owner)
    : QDialog(owner), m_onCancel(std::move(onCancel)), m_onEnter(std::move(onEnter)) {}

void CToolWindow::reject() {
    DeliverLater(*this, m_onCancel);
}

void CToolWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    reject();
}

void CToolWindow::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_onEnter && event->modifiers() == Qt::NoModifier) {
        DeliverLater(*this, m_onEnter);
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace kova
