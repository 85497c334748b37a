// A desktop whose tray is a StatusNotifierItem host rather than an XEmbed system tray: on an X
// display without a tray panel, with a session bus of its own on which a small watcher stands
// for the host, the tray icon registers there, its tip and menu can be read over the bus, a
// menu item chosen there sends the tray's command, and the main window does not stand in.
// Its own main: Qt decides once per process, when first asked, whether a watcher is there.
#include <QApplication>
#include <QDBusArgument>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDialog>
#include <QMenuBar>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "adapters/qt/qt_main_window.h"
#include "adapters/qt/qt_tray_icon.h"
#include "qt_private_bus.h"
#include "qt_test_support.h"

namespace kova {
namespace {

constexpr int kBoundMs = 30000;
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");

// The watcher a StatusNotifierItem host registers: it says a host is there and records the
// items that register. It answers from a thread of its own, since Qt asks it while blocking.
class FakeStatusNotifierWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
  public:
    bool IsStatusNotifierHostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }
    QStringList RegisteredStatusNotifierItems() const {
        QMutexLocker lock(&m_mutex);
        QStringList items;
        for (const auto& [sender, item] : m_items) {
            items << item;
        }
        return items;
    }
    // Each registration: its sender's unique name and what it registered.
    std::vector<std::pair<QString, QString>> Items() const {
        QMutexLocker lock(&m_mutex);
        return m_items;
    }

  public slots:
    void RegisterStatusNotifierItem(const QString& item) {
        QMutexLocker lock(&m_mutex);
        m_items.emplace_back(message().service(), item);
    }
    void RegisterStatusNotifierHost(const QString& /*host*/) {}

  private:
    mutable QMutex m_mutex;
    std::vector<std::pair<QString, QString>> m_items;
};

std::string g_strSkipReason;
FakeStatusNotifierWatcher* g_watcher = nullptr;

// Asks over the bus from a connection of the test's own, letting Qt's loop run meanwhile: the
// item answers from it.
std::optional<QList<QVariant>> Ask(const QString& service, const QString& path,
                                   const QString& interface, const QString& method,
                                   const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    QDBusPendingCall pending = QDBusConnection(QStringLiteral("reader")).asyncCall(call, kBoundMs);
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, kBoundMs) || pending.isError()) {
        return std::nullopt;
    }
    return pending.reply().arguments();
}

QVariant Property(const QString& service, const QString& path, const QString& name) {
    const auto reply = Ask(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                           QStringLiteral("Get"), {kItemInterface, name});
    if (!reply || reply->isEmpty()) {
        return QVariant();
    }
    return qvariant_cast<QDBusVariant>(reply->at(0)).variant();
}

// The texts of a tool tip (icon name, pictures, title, text).
QStringList ToolTipTexts(const QVariant& value) {
    const QDBusArgument tip = qvariant_cast<QDBusArgument>(value);
    QString icon;
    QString title;
    QString text;
    tip.beginStructure();
    tip >> icon;
    tip.beginArray();
    while (!tip.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray pixels;
        tip.beginStructure();
        tip >> width >> height >> pixels;
        tip.endStructure();
    }
    tip.endArray();
    tip >> title >> text;
    tip.endStructure();
    return {title, text};
}

// The menu's items as the menu protocol lays them out: id and label, depth first.
void ReadLayout(const QDBusArgument& node, std::vector<std::pair<int, QString>>& items) {
    int id = 0;
    QVariantMap properties;
    node.beginStructure();
    node >> id >> properties;
    node.beginArray();
    std::vector<QDBusArgument> children;
    while (!node.atEnd()) {
        QDBusVariant child;
        node >> child;
        children.push_back(qvariant_cast<QDBusArgument>(child.variant()));
    }
    node.endArray();
    node.endStructure();
    if (properties.contains(QStringLiteral("label"))) {
        items.emplace_back(id, properties.value(QStringLiteral("label")).toString());
    }
    for (const QDBusArgument& child : children) {
        ReadLayout(child, items);
    }
}

TEST(QtStatusNotifier, TheTrayIconAndItsMenuAppearAtTheHostAndTheWindowDoesNotStandIn) {
    if (!g_strSkipReason.empty()) {
        GTEST_SKIP() << g_strSkipReason;
    }
    test::RecordingCommandTarget target;
    CQtMainWindow window;
    CQtTrayIcon tray;
    tray.SetCommandTarget(&target);
    EXPECT_FALSE(StandInForMissingTray(tray, window)) << "the host is a tray";
    EXPECT_EQ(window.Widget().findChild<QMenuBar*>(), nullptr);
    tray.SetMenu(test::kTrayMenuItems, 0);
    EXPECT_TRUE(tray.AddIcon(IconUnregistered, "Register Extension"));

    ASSERT_TRUE(QTest::qWaitFor([] { return !g_watcher->Items().empty(); }, kBoundMs))
        << "the icon never registered with the watcher";
    const auto [sender, item] = g_watcher->Items().front();
    // An item registers its service name (its object then at /StatusNotifierItem), or a path
    // on its own connection.
    const bool byPath = item.startsWith(QLatin1Char('/'));
    const QString service = byPath ? sender : item;
    const QString path = byPath ? item : QStringLiteral("/StatusNotifierItem");

    EXPECT_TRUE(ToolTipTexts(Property(service, path, QStringLiteral("ToolTip")))
                    .contains(QStringLiteral("Register Extension")));
    EXPECT_EQ(Property(service, path, QStringLiteral("Status")).toString(),
              QStringLiteral("Active"));
    const QString menuPath =
        qvariant_cast<QDBusObjectPath>(Property(service, path, QStringLiteral("Menu"))).path();
    ASSERT_FALSE(menuPath.isEmpty());

    const auto layout = Ask(service, menuPath, QStringLiteral("com.canonical.dbusmenu"),
                            QStringLiteral("GetLayout"), {0, -1, QStringList()});
    ASSERT_TRUE(layout && layout->size() == 2) << "no menu layout";
    std::vector<std::pair<int, QString>> items;
    ReadLayout(qvariant_cast<QDBusArgument>(layout->at(1)), items);
    ASSERT_EQ(items.size(), test::kTrayMenuItems.size());
    for (std::size_t index = 0; index < items.size(); ++index) {
        // The menu protocol marks a mnemonic with "_" where Qt has "&".
        QString expected = QString::fromStdString(test::kTrayMenuItems[index].m_strText);
        expected.replace(QLatin1Char('&'), QLatin1Char('_'));
        EXPECT_EQ(items[index].second, expected) << index;
    }

    // The host passes on a chosen item: "&Softphone...".
    ASSERT_TRUE(
        Ask(service, menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"),
            {items[1].first, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0U}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !target.m_commands.empty(); }, kBoundMs));
    EXPECT_EQ(target.m_commands, (std::vector<std::pair<int, int>>{{CmdSoftphone, NotifyNone}}));

    // A new look shows at the host.
    EXPECT_TRUE(tray.AddIcon(IconRegistered, "Extn Registered"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return ToolTipTexts(Property(service, path, QStringLiteral("ToolTip")))
                .contains(QStringLiteral("Extn Registered"));
        },
        kBoundMs));
}

std::vector<std::string> MissingPrograms() {
    std::vector<std::string> missing;
    for (const char* program : {"Xvfb", "dbus-daemon"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
            missing.emplace_back(program);
        }
    }
    return missing;
}

}  // namespace
}  // namespace kova

int main(int argc, char** argv) {
    using namespace kova;
    ::testing::InitGoogleTest(&argc, argv);
    // An X display with no tray panel on it, and the bus, set before Qt starts.
    QProcess xvfb;
    test::CPrivateBus bus;
    const std::vector<std::string> missing = MissingPrograms();
    if (!missing.empty()) {
        g_strSkipReason = "not installed: " + missing.front();
    } else {
        xvfb.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp")});
        QString display;
        while (display.isEmpty() && xvfb.waitForReadyRead(kBoundMs)) {
            display = QString::fromLocal8Bit(xvfb.readAllStandardOutput()).trimmed();
        }
        if (display.isEmpty() || !bus.Start()) {
            g_strSkipReason = "the X display or the private bus did not start";
        } else {
            qputenv("DISPLAY", (QStringLiteral(":") + display).toLocal8Bit());
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toLocal8Bit());
            qputenv("QT_QPA_PLATFORM", "xcb");
            qunsetenv("WAYLAND_DISPLAY");
        }
    }
    int result = 1;
    {
        // Ends before the display does.
        QApplication application(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        QThread watcherThread;
        FakeStatusNotifierWatcher watcher;
        if (g_strSkipReason.empty()) {
            QDBusConnection watcherBus = bus.Connect(QStringLiteral("watcher"));
            bus.Connect(QStringLiteral("reader"));
            watcher.moveToThread(&watcherThread);
            watcherThread.start();
            if (!watcherBus.registerObject(
                    QStringLiteral("/StatusNotifierWatcher"), &watcher,
                    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) ||
                !watcherBus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
                g_strSkipReason = "the watcher could not register";
            }
            g_watcher = &watcher;
        }
        result = RUN_ALL_TESTS();
        watcherThread.quit();
        watcherThread.wait();
        for (const char* name : {"watcher", "reader"}) {
            QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
        }
    }
    xvfb.terminate();
    xvfb.waitForFinished(kBoundMs);
    return result;
}

#include "qt_status_notifier_test.moc"
