// Hands a window's press to the core from the event loop rather than from inside the widget's
// own handler, so that the core may destroy the window in answer; dropped with the window.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <utility>

namespace kova {

template <class Call>
void DeliverLater(QObject& window, Call&& call) {
    QMetaObject::invokeMethod(&window, std::forward<Call>(call), Qt::QueuedConnection);
}

}  // namespace kova
