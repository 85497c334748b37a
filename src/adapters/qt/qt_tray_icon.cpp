// The tray icon's looks, its menu and what a choice or a double click sends.
#include "qt_tray_icon.h"

#include <QAction>

#include <utility>

#include "qt_icons.h"
#include "qt_main_window.h"
#include "qt_plain_text.h"
#include "qt_widget_names.h"

namespace kova {

// Shows the tray icon and turns menu choices and double clicks into calls on the command target.
// One menu object serves the icon for its whole life and is refilled by SetMenu; the same object
// goes to the main window where there is no tray. The target is looked up at each event, so it may
// be set after the menu, and events without one are dropped.
CQtTrayIcon::CQtTrayIcon(std::function<bool()> trayAvailable)
    : m_trayAvailable(std::move(trayAvailable)) {
    m_icon.setContextMenu(&m_menu);
    QObject::connect(&m_icon, &QSystemTrayIcon::activated, &m_menu,
                     [this](QSystemTrayIcon::ActivationReason reason) { OnActivated(reason); });
}

bool CQtTrayIcon::AddIcon(int iconResource, const std::string& tip) {
    m_icon.setIcon(ProgramIcon(iconResource));
    m_icon.setToolTip(PlainToolTip(ToQt(tip)));
    m_icon.show();
    // The icon is set up even without a tray; the result tells the caller whether it can be seen.
    return IsTrayAvailable();
}

void CQtTrayIcon::RemoveIcon() {
    m_icon.hide();
}

void CQtTrayIcon::SetMenu(const std::vector<CMenuItem>& items, int defaultIndex) {
    m_menu.clear();
    for (int index = 0; index < static_cast<int>(items.size()); ++index) {
        const CMenuItem& item = items[index];
        QAction* action = m_menu.addAction(ToQt(item.m_strText));
        action->setObjectName(ControlName(item.m_nCommandId));
        // An index outside the list, such as -1, leaves the menu without a default item.
        if (index == defaultIndex) {
            QFont bold = action->font();
            bold.setBold(true);
            action->setFont(bold);
            m_menu.setDefaultAction(action);
        }
        // The id is copied because item refers to the caller's list, which may be gone by the time
        // of the choice.
        QObject::connect(action, &QAction::triggered, &m_menu, [this, id = item.m_nCommandId] {
            if (m_pTarget != nullptr) {
                m_pTarget->OnCommand(id, NotifyNone);
            }
        });
    }
}

void CQtTrayIcon::OnActivated(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick && m_pTarget != nullptr) {
        m_pTarget->OnTrayDoubleClick();
    }
}

bool StandInForMissingTray(CQtTrayIcon& tray, CQtMainWindow& window) {
    if (tray.IsTrayAvailable()) {
        return false;
    }
    window.StandInForTray(tray.Menu());
    return true;
}

}  // namespace kova
