// Gives the widgets of one class their own accessible interface, for the whole program.
#pragma once

#include <QAccessible>

namespace kova {

// Interface is built from a Widget&. Installed once, however many widgets ask.
template <class Widget, class Interface>
void InstallAccessibleFactory() {
    static const bool installed = [] {
        QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
            auto* widget = dynamic_cast<Widget*>(object);
            return widget != nullptr ? new Interface(*widget) : nullptr;
        });
        return true;
    }();
    static_cast<void>(installed);
}

}  // namespace kova
