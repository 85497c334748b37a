// The call service on a private session bus of the test's own: methods reach the core with
// what was sent and answer its refusals as errors, the properties read the line, the call
// signals carry valid UTF-8 whatever the server sent, and a second service never takes the
// name from the first. Skipped only when dbus-daemon is not installed.
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "adapters/qt/qt_call_service.h"
#include "foundation/data_folder.h"
#include "qt_test_support.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

// Runs CQtCallService and a D-Bus client in one process, joined by a dbus-daemon that PrivateBus
// starts. The fixture gives the service one connection and a ScriptedCallControl, and keeps a
// second connection as the client. A call travels from Call over the bus to the service and into
// the script, which records it and returns the result the test has set; that result comes back as
// a reply or an error. Call notices go the other way, from the service's OnCall methods to the
// slots of SignalRecorder. Waits are bounded by this constant, so a lost answer fails the test
// instead of hanging it.
constexpr int kBoundMs = 30000;
// One string serves as bus name, as interface name and as the start of the error names.
const QString kInterface = QString::fromLatin1(kCallServiceName);

// Answers from a script and records what reached it.
class ScriptedCallControl : public ICallControl {
  public:
    CCallControlResult Dial(const std::string& destination) override {
        // Keeps the destination's bytes as they arrived, so a changed or dropped control character
        // shows in the comparison.
        m_requests.push_back("dial " + destination);
        return m_result;
    }
    CCallControlResult Answer() override {
        m_requests.push_back("answer");
        return m_result;
    }
    CCallControlResult Hangup() override {
        m_requests.push_back("hangup");
        return m_result;
    }
    std::string RegisteredExtension() const override { return m_strExtension; }
    LineStanding Standing() const override { return m_standing; }

    // Returned by all three requests until a test replaces it; the default value counts as
    // success, which the plain "dial" case relies on.
    CCallControlResult m_result;
    std::string m_strExtension;
    LineStanding m_standing = LineStanding::NotConnected;
    std::vector<std::string> m_requests;
};

// A session bus of the test's own, and connections to it under names of their own.
class PrivateBus {
  public:
    PrivateBus() {
        // Without forking, the daemon stays the direct child of m_daemon, so terminate and kill
        // reach it. The address is printed on descriptor 1, standard output, where QProcess can
        // read it.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        // Output may arrive in pieces, so the loop goes on until a whole line is there. If the
        // daemon cannot start, exits or stays silent for the bound, waitForReadyRead returns false
        // and the address stays empty, which IsUp reports.
        while (m_daemon.waitForReadyRead(kBoundMs)) {
            if (m_daemon.canReadLine()) {
                m_address = QString::fromLocal8Bit(m_daemon.readLine()).trimmed();
                break;
            }
        }
    }
    ~PrivateBus() {
        // Qt keeps connection names for the whole process and hands back the existing connection
        // for a known name. Dropping them here lets the next test use "service" and "client" again
        // on its own bus.
        for (const QString& name : m_names) {
            QDBusConnection::disconnectFromBus(name);
        }
        m_daemon.terminate();
        // Terminate is only a request; a daemon that has not ended within the bound is killed, so
        // none is left running after the tests.
        if (!m_daemon.waitForFinished(kBoundMs)) {
            m_daemon.kill();
            m_daemon.waitForFinished(kBoundMs);
        }
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool IsUp() const { return !m_address.isEmpty(); }
    QDBusConnection Connect(const QString& name) {
        // Remembered so that the destructor can release the name.
        m_names.push_back(name);
        return QDBusConnection::connectToBus(m_address, name);
    }

  private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_names;
};

// Only one side is filled: an error sets the name and message and leaves the values empty, a reply
// leaves both strings empty.
struct CReply {
    QString m_strError;  // the error's name, empty for a reply
    QString m_strMessage;
    QVariantList m_values;
};

// One call from the client's side, the loop running while it waits: the service answers from
// the same thread.
CReply Call(const QDBusConnection& client, const QString& method, const QVariantList& args = {},
            const QString& interface = kInterface) {
    // The destination and path are fixed, while the interface can be changed: Property uses this
    // to reach the standard properties interface on the same object.
    QDBusMessage message = QDBusMessage::createMethodCall(
        kInterface, QString::fromLatin1(kCallServicePath), interface, method);
    message.setArguments(args);
    QDBusPendingCallWatcher watcher(client.asyncCall(message, kBoundMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.isFinished(); }, kBoundMs))
        << method.toStdString();
    const QDBusMessage reply = watcher.reply();
    if (reply.type() == QDBusMessage::ErrorMessage) {
        return {reply.errorName(), reply.errorMessage(), {}};
    }
    return {QString(), QString(), reply.arguments()};
}

// Get wraps its result in a D-Bus variant, so the value is unwrapped twice: first to QDBusVariant,
// then to the QVariant inside. A reply without values gives an empty string instead of reading
// past the list.
QString Property(const QDBusConnection& client, const char* name) {
    const CReply reply =
        Call(client, QStringLiteral("Get"), {kInterface, QString::fromLatin1(name)},
             QStringLiteral("org.freedesktop.DBus.Properties"));
    EXPECT_EQ(reply.m_strError, QString()) << name;
    return reply.m_values.isEmpty()
               ? QString()
               : reply.m_values.first().value<QDBusVariant>().variant().toString();
}

class SignalRecorder : public QObject {
    Q_OBJECT
  public:
    // Holds the slot's label and the call's fields in order of arrival, so both the sequence and
    // the content can be checked.
    std::vector<std::pair<QString, QVariantMap>> m_heard;
  public Q_SLOTS:
    void OnRinging(const QVariantMap& call) {
        m_heard.emplace_back(QStringLiteral("ringing"), call);
    }
    void OnAnswered(const QVariantMap& call) {
        m_heard.emplace_back(QStringLiteral("answered"), call);
    }
    void OnEnded(const QVariantMap& call) { m_heard.emplace_back(QStringLiteral("ended"), call); }
};

class QtCallServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come before the IsUp check: without the program the bus is never up, and the test
        // would fail instead of being skipped.
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
            GTEST_SKIP() << "dbus-daemon is not installed (scripts/setup.sh installs it)";
        }
        ASSERT_TRUE(m_bus.IsUp());
        // Created here and not as a plain member, because the connection is only worth making once
        // the bus is known to be up.
        m_service.emplace(m_bus.Connect(QStringLiteral("service")));
        m_client.emplace(m_bus.Connect(QStringLiteral("client")));
        ASSERT_TRUE(m_client->isConnected());
        ASSERT_TRUE(m_service->Offer(m_control));
    }

    // The order of these members matters, since they are destroyed from the last to the first: the
    // client and the service go before the control that was offered and the bus they are connected
    // to, and the environment goes last.
    test::TempEnvironment m_env;
    PrivateBus m_bus;
    ScriptedCallControl m_control;
    std::optional<CQtCallService> m_service;
    std::optional<QDBusConnection> m_client;
};

TEST_F(QtCallServiceTest, MethodsReachTheCoreAndItsRefusalsComeBackAsErrors) {
    struct Case {
        const char* m_szName;
        QString m_strMethod;
        QVariantList m_args;
        CCallControlResult m_result;
        std::string m_strRequest;
        QString m_strError;
    };
    // An error's name is this prefix followed by the outcome, so NotReady arrives as the interface
    // name plus ".Error.NotReady".
    const QString prefix = kInterface + QStringLiteral(".Error.");
    const std::vector<Case> cases = {
        {"dial",
         QStringLiteral("Dial"),
         {QStringLiteral("+1 (555) 0100")},
         {},
         "dial +1 (555) 0100",
         QString()},
        {"dial refused",
         QStringLiteral("Dial"),
         {QString::fromUtf8("20\x1b"
                            "02")},
         {CallControlOutcome::InvalidDestination, "The destination holds a control character"},
         "dial 20\x1b"
         "02",
         prefix + QStringLiteral("InvalidDestination")},
        {"answer before registering",
         QStringLiteral("Answer"),
         {},
         {CallControlOutcome::NotReady, "You need to be connected"},
         "answer",
         prefix + QStringLiteral("NotReady")},
        {"hang up failed",
         QStringLiteral("Hangup"),
         {},
         {CallControlOutcome::Failed, "ClearCall error: -1"},
         "hangup",
         prefix + QStringLiteral("Failed")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_szName);
        // Cleared for each case, so a list of exactly one entry proves that the call reached the
        // core once.
        m_control.m_requests.clear();
        m_control.m_result = c.m_result;
        const CReply reply = Call(*m_client, c.m_strMethod, c.m_args);
        EXPECT_EQ(m_control.m_requests, std::vector<std::string>{c.m_strRequest});
        EXPECT_EQ(reply.m_strError, c.m_strError);
        // The core's text must come through unchanged as the error message; for the accepted call
        // both sides are empty.
        EXPECT_EQ(reply.m_strMessage, QString::fromStdString(c.m_result.m_strText));
    }
    // A method the interface does not have reaches nothing.
    m_control.m_requests.clear();
    // The error's name is left open here, as only the failure and the untouched core matter.
    EXPECT_FALSE(
        Call(*m_client, QStringLiteral("Transfer"), {QStringLiteral("2002")}).m_strError.isEmpty());
    EXPECT_TRUE(m_control.m_requests.empty());
}

TEST_F(QtCallServiceTest, PropertiesReadTheLine) {
    // The script still has its defaults here: not connected, and no extension.
    EXPECT_EQ(Property(*m_client, "LineState"), QStringLiteral("NotConnected"));
    EXPECT_EQ(Property(*m_client, "Extension"), QString());
    // Changed behind the service's back, with no notice sent to it, so the property has to ask the
    // core at each read; a copy taken in Offer would still say NotConnected.
    m_control.m_standing = LineStanding::Connected;
    EXPECT_EQ(Property(*m_client, "LineState"), QStringLiteral("Connected"));
    m_control.m_standing = LineStanding::Registered;
    m_control.m_strExtension = "201";
    EXPECT_EQ(Property(*m_client, "LineState"), QStringLiteral("Registered"));
    EXPECT_EQ(Property(*m_client, "Extension"), QStringLiteral("201"));
}

TEST_F(QtCallServiceTest, SignalsCarryTheCallAsValidUtf8) {
    SignalRecorder recorder;
    const QString path = QString::fromLatin1(kCallServicePath);
    // Qt D-Bus connects signals by name and takes the slot as a string, so SLOT must spell out the
    // exact signature. That is why the recorder needs Q_OBJECT and this source includes its own
    // moc output.
    ASSERT_TRUE(m_client->connect(kInterface, path, kInterface, QStringLiteral("CallRinging"),
                                  &recorder, SLOT(OnRinging(QVariantMap))));
    ASSERT_TRUE(m_client->connect(kInterface, path, kInterface, QStringLiteral("CallAnswered"),
                                  &recorder, SLOT(OnAnswered(QVariantMap))));
    ASSERT_TRUE(m_client->connect(kInterface, path, kInterface, QStringLiteral("CallEnded"),
                                  &recorder, SLOT(OnEnded(QVariantMap))));
    // The match rules reach the bus before the signals are sent.
    Call(*m_client, QStringLiteral("Answer"));

    CCallNotice call;
    call.m_strThisDN = "201";
    call.m_strCallerId = "Jos\xE9 \xC3";  // Latin-1, then a cut UTF-8 sequence
    // The byte FF never occurs in UTF-8.
    call.m_strCalledId = "201\xFF";
    // The length is given because a plain literal would end at the NUL: a, NUL, b and the
    // semicolon are four bytes, the euro sign three, seven in all.
    call.m_strUserData = std::string("a\0b;\xE2\x82\xAC", 7);  // a NUL, then a valid euro sign
    call.m_strConnId = "12";
    m_service->OnCallRinging(call);
    m_service->OnCallAnswered(call);
    m_service->OnCallEnded(call);
    // Signals arrive through the event loop, after the OnCall methods have returned. The assertion
    // also guards the indexes used below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.m_heard.size() == 3; }, kBoundMs));

    EXPECT_EQ(recorder.m_heard[0].first, QStringLiteral("ringing"));
    EXPECT_EQ(recorder.m_heard[1].first, QStringLiteral("answered"));
    EXPECT_EQ(recorder.m_heard[2].first, QStringLiteral("ended"));
    const QVariantMap& heard = recorder.m_heard[0].second;
    // Bytes that do not form UTF-8 are read as Latin-1: E9 is followed by a space and not by a
    // continuation byte, so it becomes é, and the final C3 has nothing after it and becomes Ã.
    EXPECT_EQ(heard.value(QStringLiteral("CallerId")).toString(), QString::fromUtf8("José Ã"));
    EXPECT_EQ(heard.value(QStringLiteral("CalledId")).toString(), QString::fromUtf8("201ÿ"));
    // The NUL is dropped, while the three valid bytes of the euro sign stay one character and are
    // not turned into Latin-1 letters.
    EXPECT_EQ(heard.value(QStringLiteral("UserData")).toString(), QString::fromUtf8("ab;€"));
    EXPECT_EQ(heard.value(QStringLiteral("ConnectionId")).toString(), QStringLiteral("12"));
    EXPECT_EQ(heard.value(QStringLiteral("ThisDN")).toString(), QStringLiteral("201"));
}

TEST_F(QtCallServiceTest, ASecondServiceLeavesTheNameWithTheFirst) {
    ScriptedCallControl second;
    // Needs a connection of its own, since the bus grants a name to a connection and not to an
    // object.
    CQtCallService other(m_bus.Connect(QStringLiteral("second")));
    EXPECT_FALSE(other.Offer(second));
    EXPECT_FALSE(other.IsOffered());
    EXPECT_NE(
        test::ReadFile(GetLogFilePath())
            .find("CQtCallService::Offer. The name " + std::string(kCallServiceName) + " is taken"),
        std::string::npos);
    // The client addresses the name and not a connection, so whichever script records the call
    // shows who owns it.
    Call(*m_client, QStringLiteral("Answer"));
    EXPECT_EQ(m_control.m_requests, std::vector<std::string>{"answer"});
    EXPECT_TRUE(second.m_requests.empty());

    // Once the first withdraws, the name is free to take.
    m_service->Withdraw();
    // The same object that was refused before is offered again, so a failed Offer must leave it
    // able to try once more.
    EXPECT_TRUE(other.Offer(second));
    Call(*m_client, QStringLiteral("Hangup"));
    EXPECT_EQ(second.m_requests, std::vector<std::string>{"hangup"});
}

TEST(QtCallServiceNoBusTest, SaysSoInOneLineWithoutABus) {
    test::TempEnvironment env;
    // Nothing listens at this path, so Qt returns a connection that is not connected. No daemon is
    // needed, which is why this test stands outside the fixture and is not skipped with the
    // others.
    CQtCallService service(QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/kova-test-bus"), QStringLiteral("nobus")));
    ScriptedCallControl control;
    EXPECT_FALSE(service.Offer(control));
    EXPECT_NE(test::ReadFile(GetLogFilePath()).find("CQtCallService::Offer. No session bus"),
              std::string::npos);
    // Releases the process-wide connection name, as PrivateBus does for its own.
    QDBusConnection::disconnectFromBus(QStringLiteral("nobus"));
}

}  // namespace
}  // namespace kova

#include "qt_call_service_test.moc"
