// Hands a window's press to the core from the event loop rather than from inside the widget's
// own handler, so that the core may destroy the window in answer; dropped with the window. A
// press whose turn comes while the main loop waits responsively (a connection attempt) is held
// until the wait is over, as the agent's input is: the core is never entered inside a wait.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <utility>

#include "adapters/qt/qt_main_loop.h"

namespace kova {

template <class Call>
void DeliverLater(QObject& window, Call&& call) {
    QMetaObject::invokeMethod(
        &window,
        [window = QPointer<QObject>(&window), call = std::forward<Call>(call)] {
            CQtMainLoop::RunOutsideWaitOfMainLoop([window, call] {
                if (window) {
                    call();
                }
            });
        },
        Qt::QueuedConnection);
}

}  // namespace kova
