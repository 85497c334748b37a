// The minipop as a desktop notification: what reaches a notification service on a bus of the
// test's own, what its "Pop" action and its other signals do, and when the window stands in.
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "adapters/qt/qt_minipop.h"
#include "adapters/qt/qt_notification_minipop.h"
#include "qt_private_bus.h"
#include "qt_test_support.h"

namespace kova {
namespace {

// Runs the notification minipop against a fake notification service over a private bus, so real
// D-Bus messages travel between two connections, "service" and "client". The fake records each
// accepted Notify call and each withdrawal, and can refuse, hold back its answers or change its
// capabilities; the tests send the desktop's signals through it. The view turns those signals into
// left or right clicks, and the click receiver closes the view in answer. Calls and signals are
// asynchronous, so tests wait for a state before they check it or act on it. In particular, a
// signal is sent only once the view knows its notification's id.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// The arguments of one Notify call. Notify fills it by position, so the fields must keep the order
// used there; the icon is left out.
struct CNotified {
    QString m_strApp;
    uint m_nReplaces = 0;
    QString m_strSummary;
    QString m_strBody;
    QStringList m_actions;
    QVariantMap m_hints;
    int m_nTimeout = -1;
};

// A notification service that records what it is asked and sends the signals a desktop's
// would when the agent acts on a notification.
class FakeNotificationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
  public:
    // Constructing it does not put it on the bus; a test calls Register when it wants the service
    // to be found, which leaves room for the case without one.
    explicit FakeNotificationService(QDBusConnection bus) : m_bus(std::move(bus)) {}
    // The connection outlives this object, so the name and path are given up here; otherwise the
    // next test's service could not take the path, and the bus would still show a service.
    ~FakeNotificationService() override {
        m_bus.unregisterService(kService);
        m_bus.unregisterObject(kPath);
    }
    bool Register() {
        // The object is exported before the name is claimed, so a client that sees the name finds
        // something to call. If the export fails, the name is not requested.
        return m_bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots) &&
               m_bus.registerService(kService);
    }
    void Signal(const QString& name, const QVariantList& arguments) {
        // The service's bus name is also its interface name, so kService serves for both.
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, name);
        signal.setArguments(arguments);
        m_bus.send(signal);
    }

    std::vector<CNotified> m_notified;
    std::vector<uint> m_ids;  // those it answered with
    std::vector<uint> m_closed;
    // While set, Notify answers with an error and records nothing, so m_notified stays empty for a
    // refused call.
    bool m_bFail = false;
    // Notify's answers kept back until ReleaseAnswers.
    bool m_bHoldAnswers = false;
    // Complete replies, each already addressed to its call and carrying its id, so they can be
    // sent long after Notify has returned.
    std::vector<QDBusMessage> m_held;
    void ReleaseAnswers() {
        for (const QDBusMessage& answer : m_held) {
            m_bus.send(answer);
        }
        m_held.clear();
    }
    // What GetCapabilities reports. Tests replace it to act as a desktop that does or does not
    // read markup.
    QStringList m_capabilities = {QStringLiteral("actions"), QStringLiteral("body"),
                                  QStringLiteral("body-markup")};

  public slots:
    uint Notify(const QString& app, uint replaces, const QString& /*icon*/, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int timeout) {
        if (m_bFail) {
            // The error is the whole answer: once it is sent, Qt does not send the return value,
            // and the 0 never reaches the caller.
            sendErrorReply(QDBusError::Failed, QStringLiteral("refused"));
            return 0;
        }
        m_notified.push_back({app, replaces, summary, body, actions, hints, timeout});
        // A replacement keeps its id and a new notification gets the next one, so the first new
        // one is 41 and the second 42. The id is noted even when the answer is held, so a test can
        // know it before the view does.
        m_ids.push_back(replaces != 0 ? replaces : ++m_nLastId);
        if (m_bHoldAnswers) {
            // Tells Qt not to reply when the slot returns; without this the view would get its
            // answer at once and the held one would be a second reply.
            setDelayedReply(true);
            m_held.push_back(message().createReply(m_ids.back()));
        }
        return m_ids.back();
    }
    void CloseNotification(uint id) {
        m_closed.push_back(id);
        // Like a real service, it reports the closing even to the program that asked for it.
        // Reason 3 marks a close by request, as opposed to 1 for expiry and 2 for dismissal by the
        // user.
        Signal(QStringLiteral("NotificationClosed"), {id, 3U});
    }
    QStringList GetCapabilities() { return m_capabilities; }

  private:
    QDBusConnection m_bus;
    uint m_nLastId = 40;
};

// Closes the minipop in answer, as the core does.
struct ClosingClicks : IMinipopClicks {
    // Takes the view's interface, so the same receiver hears clicks whether the notification or
    // the window is showing.
    explicit ClosingClicks(IMinipopView& view) : m_view(view) {}
    void OnMinipopLeftClick() override {
        // Counted before closing, because CloseWindow runs inside the view's own callback and the
        // tests wait on these counters.
        ++m_nLeft;
        m_view.CloseWindow();
    }
    void OnMinipopRightClick() override {
        ++m_nRight;
        m_view.CloseWindow();
    }
    IMinipopView& m_view;
    int m_nLeft = 0;
    int m_nRight = 0;
};

class QtNotificationMinipopTest : public ::testing::Test {
  protected:
    // One bus serves the whole suite. A failed start leaves the pointer null, which SetUp reports
    // as a failure in each test.
    static void SetUpTestSuite() {
        s_bus = std::make_unique<test::CPrivateBus>();
        if (!s_bus->Start()) {
            s_bus.reset();
        }
    }
    static void TearDownTestSuite() {
        // Qt keeps named connections until they are dropped by name, so both are closed before the
        // bus they talk to goes away.
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
        s_bus.reset();
    }
    void SetUp() override {
        // A machine without the needed programs skips the tests, while a bus that is installed but
        // did not start fails them. TearDown still runs after a skip; resetting empty pointers
        // does nothing.
        if (const auto missing = test::CPrivateBus::Missing()) {
            GTEST_SKIP() << "not installed: " << *missing;
        }
        ASSERT_NE(s_bus, nullptr) << "the private bus did not start";
        m_service =
            std::make_unique<FakeNotificationService>(s_bus->Connect(QStringLiteral("service")));
        m_view = std::make_unique<CQtNotificationMinipop>(m_window,
                                                          s_bus->Connect(QStringLiteral("client")));
        m_view->PreferNotifications(true);
        m_clicks = std::make_unique<ClosingClicks>(*m_view);
    }
    void TearDown() override {
        // The view goes first, while the service object and the window it refers to still exist.
        m_view.reset();
        m_service.reset();
    }
    bool WaitForNotified(std::size_t count) {
        return test::QtWaitFor([&] { return m_service->m_notified.size() >= count; });
    }
    // The core's order of calls: open with the click receiver, then the text, then show. It
    // returns before the service has been heard from, so callers wait afterwards.
    void ShowCall(const std::string& text) {
        m_view->OpenWindow(*m_clicks);
        m_view->SetText(text);
        m_view->ShowWindow();
    }

    static std::unique_ptr<test::CPrivateBus> s_bus;
    CQtMinipop m_window;
    std::unique_ptr<FakeNotificationService> m_service;
    std::unique_ptr<CQtNotificationMinipop> m_view;
    std::unique_ptr<ClosingClicks> m_clicks;
};

std::unique_ptr<test::CPrivateBus> QtNotificationMinipopTest::s_bus;

TEST_F(QtNotificationMinipopTest, TheCallersTextReachesTheServiceWithAPopActionAndNoWindow) {
    ASSERT_TRUE(m_service->Register());
    // The carriage return and line feed must come out as a single line break, and the angle
    // brackets and ampersand as entities.
    ShowCall("5551234\r\nACME <b>Ltd</b> & Co");
    ASSERT_TRUE(WaitForNotified(1));
    EXPECT_TRUE(m_view->IsNotifying());
    EXPECT_EQ(m_window.Widget(), nullptr) << "no window beside the notification";
    const CNotified& shown = m_service->m_notified[0];
    EXPECT_EQ(shown.m_strApp, QStringLiteral("Kova for Remedy"));
    EXPECT_EQ(shown.m_nReplaces, 0U);
    // A caller's markup is shown, not obeyed; the carriage return breaks the line.
    EXPECT_EQ(shown.m_strBody, QStringLiteral("5551234\nACME &lt;b&gt;Ltd&lt;/b&gt; &amp; Co"));
    ASSERT_EQ(shown.m_actions.size(), 4);
    // Actions come as a flat list of key and label in turn, so four entries are two actions, and
    // mid(2) is the second: key "pop", label "Pop".
    EXPECT_EQ(shown.m_actions.mid(2), (QStringList{QStringLiteral("pop"), QStringLiteral("Pop")}));
    EXPECT_EQ(shown.m_hints.value(QStringLiteral("desktop-entry")).toString(),
              QStringLiteral("kova4remedy"));
    EXPECT_EQ(shown.m_nTimeout, 0) << "the minipop's own timer withdraws it";

    // Pop: the core pops the call and closes the minipop, which withdraws the notification.
    ASSERT_TRUE(test::QtWaitFor([&] { return m_view->IsShownAtService(); }));
    // Recording the call is not enough: the view must have received the id as well, or it could
    // not match the signal sent next.
    const uint id = m_service->m_ids.at(0);
    m_service->Signal(QStringLiteral("ActionInvoked"), {id, QStringLiteral("pop")});
    ASSERT_TRUE(test::QtWaitFor([&] { return m_clicks->m_nLeft == 1; }));
    EXPECT_TRUE(test::QtWaitFor([&] { return m_service->m_closed == std::vector{id}; }));
    EXPECT_EQ(m_clicks->m_nRight, 0);
}

// A caller's text is shown as it is: escaped for a service that reads markup, as it comes for
// one that does not.
TEST_F(QtNotificationMinipopTest, TheBodyIsEscapedOnlyForAServiceThatReadsMarkup) {
    ASSERT_TRUE(m_service->Register());
    const struct {
        const char* what;
        QStringList capabilities;
        QString body;
    } cases[] = {
        {"markup",
         {QStringLiteral("actions"), QStringLiteral("body-markup")},
         QStringLiteral("ACME &lt;b&gt;Ltd&lt;/b&gt; &amp; Co")},
        {"plain text",
         {QStringLiteral("actions"), QStringLiteral("body")},
         QStringLiteral("ACME <b>Ltd</b> & Co")},
    };
    for (const auto& [what, capabilities, body] : cases) {
        // The same view lives through both cases, so capabilities remembered from the first would
        // leave the second body escaped and fail it.
        m_service->m_capabilities = capabilities;
        // Emptied so that the wait below is for this case's call and not satisfied by the previous
        // one.
        m_service->m_notified.clear();
        ShowCall("ACME <b>Ltd</b> & Co");
        ASSERT_TRUE(WaitForNotified(1)) << what;
        EXPECT_EQ(m_service->m_notified[0].m_strBody, body) << what;
        m_view->CloseWindow();
    }
}

// Each signal is followed by the agent dismissing the notification: where the first did
// nothing, that dismissal is what the core hears.
TEST_F(QtNotificationMinipopTest, ThePopActionPopsAndTheServiceClosingItDismissesIt) {
    ASSERT_TRUE(m_service->Register());
    const struct {
        const char* what;
        QString signal;
        // A function and not a fixed list, because the id is known only after the service has
        // handed it out.
        std::function<QVariantList(uint id)> arguments;
        bool pops;
    } cases[] = {
        {"Pop", QStringLiteral("ActionInvoked"),
         [](uint id) {
             return QVariantList{id, QStringLiteral("pop")};
         },
         true},
        {"a click on the notification", QStringLiteral("ActionInvoked"),
         [](uint id) {
             // "default" is the key a service sends when the notification's body is clicked; it
             // has to count as Pop.
             return QVariantList{id, QStringLiteral("default")};
         },
         true},
        {"dismissed by the agent", QStringLiteral("NotificationClosed"),
         [](uint id) {
             return QVariantList{id, 2U};
         },
         false},
        {"expired at the service", QStringLiteral("NotificationClosed"),
         [](uint id) {
             // Expiry at the service ends the minipop just as a dismissal does, so the core hears
             // a right click.
             return QVariantList{id, 1U};
         },
         false},
        {"an action it does not offer", QStringLiteral("ActionInvoked"),
         [](uint id) {
             return QVariantList{id, QStringLiteral("reply")};
         },
         false},
        {"another program's notification", QStringLiteral("ActionInvoked"),
         [](uint id) {
             // An id the view was not given: with 41 its own, the signal names 141. Services
             // broadcast to all listeners, so the view must compare ids before it acts on "pop".
             return QVariantList{id + 100, QStringLiteral("pop")};
         },
         false},
    };
    for (const auto& [what, signal, arguments, pops] : cases) {
        m_clicks->m_nLeft = m_clicks->m_nRight = 0;
        m_service->m_ids.clear();
        m_service->m_closed.clear();
        ShowCall("5551234");
        ASSERT_TRUE(test::QtWaitFor([&] { return m_view->IsShownAtService(); })) << what;
        ASSERT_EQ(m_service->m_ids.size(), 1U) << what;
        const uint id = m_service->m_ids[0];
        m_service->Signal(signal, arguments(id));
        // Signals from one sender arrive in order. After "reply", which must do nothing, this
        // dismissal gives left 0 and right 1; had "reply" been obeyed, the left count would have
        // risen first.
        m_service->Signal(QStringLiteral("NotificationClosed"), {id, 2U});
        ASSERT_TRUE(test::QtWaitFor([&] { return m_clicks->m_nLeft + m_clicks->m_nRight > 0; }))
            << what;
        EXPECT_EQ(m_clicks->m_nLeft, pops ? 1 : 0) << what;
        EXPECT_EQ(m_clicks->m_nRight, pops ? 0 : 1) << what;
        EXPECT_FALSE(m_view->IsNotifying()) << what;
    }
    EXPECT_EQ(m_window.Widget(), nullptr);
}

TEST_F(QtNotificationMinipopTest, HidingWithdrawsItAndTheOldOnesActionsAreStale) {
    ASSERT_TRUE(m_service->Register());
    ShowCall("5551234");
    ASSERT_TRUE(test::QtWaitFor([&] { return m_view->IsShownAtService(); }));
    const uint first = m_service->m_ids.at(0);
    // Hiding withdraws the notification but keeps the call open, so showing again needs neither a
    // new OpenWindow nor the text again.
    m_view->HideWindow();
    ASSERT_TRUE(test::QtWaitFor([&] { return m_service->m_closed == std::vector{first}; }));
    m_view->ShowWindow();
    ASSERT_TRUE(test::QtWaitFor([&] { return m_view->IsShownAtService(); }));
    ASSERT_EQ(m_service->m_ids.size(), 2U);
    const uint second = m_service->m_ids[1];
    EXPECT_NE(second, first);
    // Shown again it is a new notification, not an update of the withdrawn one, so it replaces
    // nothing and gets its own id.
    EXPECT_EQ(m_service->m_notified[1].m_nReplaces, 0U);
    // The stale Pop goes out ahead of the valid dismissal. Were it obeyed, it would arrive first
    // and the left count would be 1.
    m_service->Signal(QStringLiteral("ActionInvoked"), {first, QStringLiteral("pop")});
    m_service->Signal(QStringLiteral("NotificationClosed"), {second, 2U});
    ASSERT_TRUE(test::QtWaitFor([&] { return m_clicks->m_nLeft + m_clicks->m_nRight > 0; }));
    EXPECT_EQ(m_clicks->m_nLeft, 0) << "the hidden notification's Pop is stale";
    EXPECT_EQ(m_clicks->m_nRight, 1);
}

TEST_F(QtNotificationMinipopTest, ClosedBeforeTheServiceAnsweredItIsWithdrawnOnTheAnswer) {
    ASSERT_TRUE(m_service->Register());
    m_service->m_bHoldAnswers = true;
    ShowCall("5551234");
    // The call has reached the service but its answer is held, so the view has no id to withdraw
    // by when it is closed next. It must remember the closing and withdraw once the answer brings
    // the id.
    ASSERT_TRUE(test::QtWaitFor([&] { return m_service->m_held.size() == 1; }));
    m_view->CloseWindow();
    m_service->ReleaseAnswers();
    EXPECT_TRUE(
        test::QtWaitFor([&] { return m_service->m_closed == std::vector{m_service->m_ids[0]}; }));
}

// Where the window is wanted, where the session has no notification service, and where the
// service refuses, the minipop is the window, with the text.
TEST_F(QtNotificationMinipopTest, TheWindowStandsInWhereNoNotificationIsShown) {
    // In the first case a working service is present but not preferred, which shows that the
    // preference alone decides there.
    const struct {
        const char* what;
        bool prefer;
        bool serviceThere;
        bool serviceFails;
    } cases[] = {
        {"windows are placed", false, true, false},
        {"no notification service", true, false, false},
        {"the service refuses", true, true, true},
    };
    for (const auto& [what, prefer, serviceThere, serviceFails] : cases) {
        // A fresh service for each case. Its destructor frees the name at the end of the round, so
        // the second case really finds none on the bus.
        FakeNotificationService service(s_bus->Connect(QStringLiteral("service")));
        // The fixture's service uses the same named connection and gives up name and path when
        // destroyed, so it must go before the new one registers, not after.
        m_service.reset();
        if (serviceThere) {
            ASSERT_TRUE(service.Register()) << what;
        }
        service.m_bFail = serviceFails;
        m_view->PreferNotifications(prefer);
        ShowCall("5551234");
        // A refusal comes back as an asynchronous error, so the window may appear only some time
        // after ShowCall has returned.
        ASSERT_TRUE(test::QtWaitFor([&] {
            return m_window.Widget() != nullptr && m_window.Widget()->isVisible();
        })) << what;
        EXPECT_FALSE(m_view->IsNotifying()) << what;
        EXPECT_EQ(m_window.Widget()->accessibleName(), QStringLiteral("5551234")) << what;
        // Empty for a different reason each time: the service was not asked, was not there, or
        // refused before recording.
        EXPECT_TRUE(service.m_notified.empty()) << what;
        // A click on the window is the core's as before.
        m_view->CloseWindow();
        EXPECT_EQ(m_window.Widget(), nullptr) << what;
    }
}

}  // namespace
}  // namespace kova

#include "qt_notification_minipop_test.moc"
