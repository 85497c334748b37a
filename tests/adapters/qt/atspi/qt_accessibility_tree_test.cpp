// What a screen reader reads of the main window and the softphone, through at-spi as Orca
// would: the windows run on a private X display with their own session bus, and a separate
// reader (pyatspi) walks the tree in each state. Names follow the texts shown, the user data
// line has its text to read, and the About box's link is a link. Skipped only when a program it
// needs is not installed.
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "adapters/qt/qt_about.h"
#include "adapters/qt/qt_main_window.h"
#include "adapters/qt/qt_softphone.h"

namespace kova {
namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr int kBoundMs = 30000;

// One accessible object as the reader printed it.
struct CSpoken {
    std::string m_strRole;
    std::string m_strName;
    std::string m_strText;
};

// The programs the display, the bus and the reader need; those missing.
std::vector<std::string> MissingPrograms() {
    std::vector<std::string> missing;
    for (const char* program : {"Xvfb", "dbus-daemon"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
            missing.emplace_back(program);
        }
    }
    // Started by the session bus when Qt asks for the accessibility bus.
    if (!QFile::exists(QStringLiteral("/usr/libexec/at-spi-bus-launcher"))) {
        missing.emplace_back("at-spi-bus-launcher (at-spi2-core)");
    }
    if (QProcess::execute(QString::fromLatin1(kPython),
                          {QStringLiteral("-c"), QStringLiteral("import pyatspi")}) != 0) {
        missing.emplace_back(std::string(kPython) + " with pyatspi (python3-pyatspi)");
    }
    return missing;
}

// A private X display and session bus, set in the environment before Qt starts; the bus
// starts the accessibility bus (at-spi2-core) when Qt asks for it.
class CAccessibleDesktop {
  public:
    CAccessibleDesktop() = default;
    CAccessibleDesktop(const CAccessibleDesktop&) = delete;
    CAccessibleDesktop& operator=(const CAccessibleDesktop&) = delete;
    bool Start() {
        // The accessibility bus puts its socket in the runtime folder: one of its own, so that
        // runs at once do not meet.
        if (!m_runtime.isValid()) {
            return false;
        }
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        const std::optional<QString> display =
            FirstLine(m_xvfb, QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                       QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        const std::optional<QString> bus =
            FirstLine(m_bus, QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        if (!display || !bus) {
            return false;
        }
        qputenv("DISPLAY", (QStringLiteral(":") + *display).toLocal8Bit());
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus->toLocal8Bit());
        qputenv("QT_ACCESSIBILITY", "1");
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }

    ~CAccessibleDesktop() {
        for (QProcess* process : {&m_bus, &m_xvfb}) {
            process->terminate();
            if (!process->waitForFinished(kBoundMs)) {
                process->kill();
                process->waitForFinished(kBoundMs);
            }
        }
    }

  private:
    static std::optional<QString> FirstLine(QProcess& process, const QString& program,
                                            const QStringList& arguments) {
        process.start(program, arguments);
        while (process.waitForReadyRead(kBoundMs)) {
            if (process.canReadLine()) {
                return QString::fromLocal8Bit(process.readLine()).trimmed();
            }
        }
        return std::nullopt;
    }

    QTemporaryDir m_runtime;
    QProcess m_xvfb;
    QProcess m_bus;
};

std::string g_strSkipReason;

// The tree the reader finds of this process, empty while it finds none. Qt's loop runs while
// the reader asks: the answers come from it.
std::vector<CSpoken> ReadTree() {
    QProcess reader;
    reader.start(
        QString::fromLatin1(kPython),
        {QStringLiteral(KOVA_ATSPI_READER), QString::number(QCoreApplication::applicationPid())});
    if (!QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, kBoundMs) ||
        reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        reader.kill();
        reader.waitForFinished();
        return {};
    }
    std::vector<CSpoken> tree;
    for (const QByteArray& line : reader.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 4) {
            tree.push_back(
                {fields[1].toStdString(), fields[2].toStdString(), fields[3].toStdString()});
        }
    }
    return tree;
}

bool Holds(const std::vector<CSpoken>& tree, const std::string& role, const std::string& name,
           const std::optional<std::string>& text = std::nullopt) {
    for (const CSpoken& each : tree) {
        if (each.m_strRole == role && each.m_strName == name &&
            (!text || each.m_strText == *text)) {
            return true;
        }
    }
    return false;
}

std::string Dump(const std::vector<CSpoken>& tree) {
    std::string text;
    for (const CSpoken& each : tree) {
        text += each.m_strRole + " | " + each.m_strName + " | " + each.m_strText + "\n";
    }
    return text;
}

struct NoButtons : ISoftphoneButtons, IAboutButtons {
    void OnSoftphoneButton(int) override {}
    void OnAboutButton(int) override {}
};

TEST(QtAccessibilityTree, NamesFollowTheTextsShownAndTheUserDataIsReadable) {
    if (!g_strSkipReason.empty()) {
        GTEST_SKIP() << g_strSkipReason;
    }
    CQtMainWindow main;
    main.ShowWindow();
    NoButtons buttons;
    CQtSoftphone softphone;
    softphone.OpenWindow(buttons);
    CQtAbout about;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main.Widget()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(softphone.Widget()));

    const struct {
        const char* state;
        std::function<void()> enter;
        std::vector<CSpoken> heard;
    } states[] = {
        {"disconnected, no call",
         [&] {
             main.SetConnectText("&Connect");
             softphone.SetDialText("&Dial");
         },
         {{"push button", "Connect", ""}, {"push button", "Dial", ""}}},
        {"connected, in a call with user data",
         [&] {
             main.SetConnectText("Disconnect");
             softphone.SetDialText("&Hangup");
             softphone.SetStatusText("Connected");
             softphone.SetUserDataLine("ticket=INC000123");
         },
         {{"push button", "Disconnect", ""},
          {"push button", "Hangup", ""},
          {"text", "Status", "Connected"},
          {"label", "User data", "ticket=INC000123"}}},
        {"connected, the call cleared",
         [&] {
             softphone.SetDialText("&Dial");
             softphone.SetStatusText("Cleared");
         },
         {{"push button", "Disconnect", ""},
          {"push button", "Dial", ""},
          {"text", "Status", "Cleared"},
          {"label", "User data", "ticket=INC000123"}}},
        {"the About box open",
         [&] {
             about.OpenWindow(buttons, "Kova4Remedy", "file:///opt/kova/kova4remedy-help.html");
         },
         {{"link", "Kova for Remedy help", ""}}},
    };
    for (const auto& [state, enter, heard] : states) {
        enter();
        std::vector<CSpoken> tree;
        // The application joins the desktop's list a moment after its first window.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                tree = ReadTree();
                return !tree.empty();
            },
            kBoundMs))
            << state << ": the reader found no application";
        for (const CSpoken& expected : heard) {
            EXPECT_TRUE(Holds(
                tree, expected.m_strRole, expected.m_strName,
                expected.m_strText.empty() ? std::nullopt : std::optional(expected.m_strText)))
                << state << ": " << expected.m_strRole << " \"" << expected.m_strName << "\" \""
                << expected.m_strText << "\"\n"
                << Dump(tree);
        }
    }
}

}  // namespace
}  // namespace kova

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Started before the application, which reads the display and the bus once.
    kova::CAccessibleDesktop desktop;
    const std::vector<std::string> missing = kova::MissingPrograms();
    if (!missing.empty()) {
        kova::g_strSkipReason = "not installed (scripts/setup.sh installs them):";
        for (const std::string& program : missing) {
            kova::g_strSkipReason += " " + program;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (!desktop.Start()) {
        std::fprintf(stderr, "Xvfb or dbus-daemon did not start\n");
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
