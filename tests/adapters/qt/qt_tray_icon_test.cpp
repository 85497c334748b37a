// The tray: the menu's items in order with the default in bold, a chosen item as its command,
// a double click as its own call and other activations as nothing.
#include <QAction>

#include <gtest/gtest.h>

#include "adapters/qt/qt_tray_icon.h"
#include "qt_test_support.h"

namespace kova {
namespace {

using test::kTrayMenuItems;

// Works on the tray's menu and icon objects directly, by triggering actions and emitting the
// icon's signal, so no desktop tray has to deliver anything. The menu comes from the shared
// kTrayMenuItems, with index 0 as the default, and a recording target collects what the tray
// passes on.
TEST(QtTrayIcon, MenuHoldsTheItemsInOrderWithTheDefaultBold) {
    CQtTrayIcon tray;
    tray.SetMenu(kTrayMenuItems, 0);
    const QList<QAction*> actions = tray.Menu().actions();
    ASSERT_EQ(actions.size(), static_cast<int>(kTrayMenuItems.size()));
    for (int index = 0; index < actions.size(); ++index) {
        EXPECT_EQ(actions[index]->text().toStdString(), kTrayMenuItems[index].m_strText);
        // Bold is expected for index 0 alone, so a second bold item fails as well as a default
        // that is not bold.
        EXPECT_EQ(actions[index]->font().bold(), index == 0) << index;
        EXPECT_TRUE(actions[index]->isEnabled());
    }
    EXPECT_EQ(tray.Menu().defaultAction(), actions[0]);
}

TEST(QtTrayIcon, ChosenItemsAndDoubleClicksReachTheCommandTarget) {
    CQtTrayIcon tray;
    test::RecordingCommandTarget target;
    tray.SetCommandTarget(&target);
    tray.SetMenu(kTrayMenuItems, 0);
    for (QAction* action : tray.Menu().actions()) {
        action->trigger();
    }
    std::vector<std::pair<int, int>> expected;
    for (const CMenuItem& item : kTrayMenuItems) {
        // Each choice arrives with NotifyNone as its notification, in the order in which the
        // actions were triggered.
        expected.emplace_back(item.m_nCommandId, NotifyNone);
    }
    EXPECT_EQ(target.m_commands, expected);

    for (const auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::Context,
                              QSystemTrayIcon::MiddleClick, QSystemTrayIcon::DoubleClick}) {
        // Of the four reasons only DoubleClick may reach the target, as one OnTrayDoubleClick; the
        // command count checked below must not grow.
        emit tray.Icon().activated(reason);
    }
    EXPECT_EQ(target.m_nDoubleClicks, 1);
    EXPECT_EQ(target.m_commands.size(), kTrayMenuItems.size());
}

TEST(QtTrayIcon, EachLookHasItsTipAndItsOwnPicture) {
    CQtTrayIcon tray;
    tray.AddIcon(IconUnregistered, "Register Extension");
    EXPECT_EQ(tray.Icon().toolTip(), QStringLiteral("Register Extension"));
    const QImage unregistered = tray.Icon().icon().pixmap(16, 16).toImage();
    // A second AddIcon on the same tray replaces both tip and picture, so the first image has to
    // be taken before this call.
    tray.AddIcon(IconRegistered, "Extn Registered");
    EXPECT_EQ(tray.Icon().toolTip(), QStringLiteral("Extn Registered"));
    const QImage registered = tray.Icon().icon().pixmap(16, 16).toImage();
    ASSERT_FALSE(unregistered.isNull());
    ASSERT_FALSE(registered.isNull());
    EXPECT_NE(unregistered, registered);
    // Not transparent at tray size: something is drawn in the middle.
    EXPECT_GT(qAlpha(registered.pixel(8, 8)), 0);
    // Pixel (8, 8) is at the middle of the 16 by 16 image; an alpha above 0 means it is at least
    // partly opaque.
    EXPECT_GT(qAlpha(unregistered.pixel(8, 8)), 0);
}

}  // namespace
}  // namespace kova
