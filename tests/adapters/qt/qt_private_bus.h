// A session bus of the test's own: dbus-daemon on a socket in a temporary folder, with no
// services to start on demand, so that only what the test registers is there.
#pragma once

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>
#include <string>

namespace kova::test {

class CPrivateBus {
  public:
    static constexpr int kBoundMs = 30000;

    CPrivateBus() = default;
    ~CPrivateBus() {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(kBoundMs)) {
            m_daemon.kill();
            m_daemon.waitForFinished(kBoundMs);
        }
    }
    CPrivateBus(const CPrivateBus&) = delete;
    CPrivateBus& operator=(const CPrivateBus&) = delete;

    // Why the bus cannot start here, or nothing when it can.
    static std::optional<std::string> Missing() {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
            return std::string("dbus-daemon (Debian: dbus)");
        }
        return std::nullopt;
    }

    // Starts the daemon and waits for its address; false if it did not come up.
    bool Start() {
        if (!m_folder.isValid()) {
            return false;
        }
        const QString config = m_folder.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) {
            return false;
        }
        file.write(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><auth>EXTERNAL</auth><listen>unix:dir=");
        file.write(m_folder.path().toLocal8Bit());
        file.write(
            "</listen><policy context=\"default\"><allow send_destination=\"*\" "
            "eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/>"
            "<allow own=\"*\"/></policy></busconfig>\n");
        file.close();
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        while (m_daemon.waitForReadyRead(kBoundMs)) {
            if (m_daemon.canReadLine()) {
                m_strAddress = QString::fromLocal8Bit(m_daemon.readLine()).trimmed();
                return !m_strAddress.isEmpty();
            }
        }
        return false;
    }

    const QString& Address() const { return m_strAddress; }

    // A connection of its own to the bus under name, as another program would have.
    QDBusConnection Connect(const QString& name) const {
        return QDBusConnection::connectToBus(m_strAddress, name);
    }

  private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_strAddress;
};

}  // namespace kova::test
