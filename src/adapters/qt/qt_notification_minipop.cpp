// The notification's text, its "Pop" action, and the service's answers and signals.
#include "qt_notification_minipop.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include "foundation/diagnostic_log.h"
#include "qt_deliver_later.h"
#include "qt_widget_names.h"

namespace kova {
namespace {

// Shows the minipop as a desktop notification over D-Bus, or passes the calls on to the minipop
// window it is given. OpenWindow makes the choice, and the calls that follow keep to it through
// m_bNotifying, unless the service refuses a Notify and the minipop moves to the window. Text goes
// out only after the service has answered about its capabilities. Answers and signals arrive
// later, so they are matched against the shown id or a counter captured beforehand, which keeps an
// old one from acting on a newer minipop.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kPopAction = QStringLiteral("pop");
// What a click on the notification itself sends, where the service offers it.
const QString kDefaultAction = QStringLiteral("default");

// A service that reads the body as markup gets a caller's "<" and "&" escaped, so that they are
// shown as they are; one that does not shows the text as it comes.
QString BodyOf(const std::string& text, bool markup) {
    QString body = ToQt(text);
    // The pair goes first: were lone carriage returns replaced before it, "a\r\nb" would become
    // two line feeds and show an empty line between a and b.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return markup ? body.toHtmlEscaped() : body;
}

}  // namespace

// Receives the service's signals for the adapter; its lifetime bounds every delivery.
class CQtNotificationMinipop::CSignals : public QObject {
    Q_OBJECT
  public:
    explicit CSignals(CQtNotificationMinipop& owner) : m_owner(owner) {}

  public slots:
    void OnActionInvoked(uint id, const QString& action) {
        m_owner.OnActionInvoked(id, FromQt(action));
    }
    // The reason is dropped, so expiry and dismissal count alike. A closing that Withdraw asked
    // for is told apart by its id in OnClosed, not here.
    void OnNotificationClosed(uint id, uint /*reason*/) { m_owner.OnClosed(id); }

  private:
    CQtNotificationMinipop& m_owner;
};

CQtNotificationMinipop::CQtNotificationMinipop(IMinipopView& window)
    : m_window(window), m_signals(std::make_unique<CSignals>(*this)) {}

CQtNotificationMinipop::CQtNotificationMinipop(IMinipopView& window, const QDBusConnection& bus)
    : CQtNotificationMinipop(window) {
    // The delegated constructor has already made m_signals, which UseBus needs as the receiver.
    UseBus(bus);
}

void CQtNotificationMinipop::UseBus(const QDBusConnection& bus) {
    m_bus = bus;
    // The slots are looked up by these strings at run time, so a renamed slot or a changed
    // parameter type in CSignals still compiles but no longer connects.
    m_bus->connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), m_signals.get(),
                   SLOT(OnActionInvoked(uint, QString)));
    m_bus->connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"),
                   m_signals.get(), SLOT(OnNotificationClosed(uint, uint)));
}

void CQtNotificationMinipop::PreferNotifications(bool prefer) {
    m_bPreferNotifications = prefer;
    // A bus given to the constructor, or reached earlier, is kept; connecting again would deliver
    // the signals twice. Passing false leaves the bus and an open notification alone and counts
    // from the next opening.
    if (prefer && !m_bus) {
        UseBus(QDBusConnection::sessionBus());
    }
}

CQtNotificationMinipop::~CQtNotificationMinipop() {
    // The notification never expires by itself, so it would outlive the adapter if it were not
    // withdrawn here.
    if (m_bNotifying) {
        Withdraw();
    }
}

bool CQtNotificationMinipop::ServiceAvailable() const {
    // Without a bus, which is so until notifications are preferred, or with a broken connection,
    // there is no service and the window is used. A failed query below yields false or an empty
    // list, with the same result.
    const QDBusConnectionInterface* daemon =
        m_bus && m_bus->isConnected() ? m_bus->interface() : nullptr;
    if (daemon == nullptr) {
        return false;
    }
    // A service the bus starts on the first call counts as there.
    return daemon->isServiceRegistered(kService).value() ||
           daemon->activatableServiceNames().value().contains(kService);
}

void CQtNotificationMinipop::OpenWindow(IMinipopClicks& clicks) {
    ++m_nGeneration;
    // Decided once per opening, so a service that comes or goes meanwhile does not split one
    // minipop between notification and window.
    m_bNotifying = m_bPreferNotifications && ServiceAvailable();
    if (!m_bNotifying) {
        m_window.OpenWindow(clicks);
        return;
    }
    m_pClicks = &clicks;
    m_strText.clear();
    // The id is forgotten without a CloseNotification, so an earlier notification has to be closed
    // through CloseWindow before the next opening.
    m_nShown = 0;
    AskCapabilities();
}

void CQtNotificationMinipop::AskCapabilities() {
    m_bodyMarkup.reset();
    m_bShowWaiting = false;
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                             QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call), m_signals.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, m_signals.get(),
                     [this, opening = ++m_nOpening](QDBusPendingCallWatcher* answered) {
                         answered->deleteLater();
                         const QDBusPendingReply<QStringList> reply = *answered;
                         if (opening != m_nOpening || !m_bNotifying) {
                             return;
                         }
                         // An error also gives a value, false, so a waiting show still goes out,
                         // with its text unescaped.
                         m_bodyMarkup = !reply.isError() &&
                                        reply.value().contains(QStringLiteral("body-markup"));
                         if (m_bShowWaiting) {
                             m_bShowWaiting = false;
                             Notify();
                         }
                     });
}

void CQtNotificationMinipop::CloseWindow() {
    if (!m_bNotifying) {
        m_window.CloseWindow();
        return;
    }
    Withdraw();
    m_pClicks = nullptr;
    m_bNotifying = false;
    m_bShowWaiting = false;
}

void CQtNotificationMinipop::SetText(const std::string& text) {
    if (m_bNotifying) {
        // Only stored: a notification already up keeps its old text until the next ShowWindow
        // sends this one.
        m_strText = text;
    } else {
        m_window.SetText(text);
    }
}

void CQtNotificationMinipop::ShowWindow() {
    if (!m_bNotifying) {
        m_window.ShowWindow();
    } else if (m_bodyMarkup) {
        Notify();
    } else {
        // Sent once the service has said whether it reads markup.
        m_bShowWaiting = true;
    }
}

void CQtNotificationMinipop::HideWindow() {
    if (m_bNotifying) {
        m_bShowWaiting = false;
        Withdraw();
    } else {
        m_window.HideWindow();
    }
}

void CQtNotificationMinipop::Notify() {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("kova4remedy"));
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(1));
    // Never expires by itself: the minipop's own timer withdraws it.
    constexpr int kNeverExpires = 0;
    // The second argument is the id to replace: 0 asks for a new notification, while a shown id,
    // say 7, updates that one in place. The actions are pairs of key and label, so both keys carry
    // the label "Pop".
    call << QStringLiteral("Kova for Remedy") << static_cast<uint>(m_nShown)
         << QStringLiteral("kova4remedy") << QStringLiteral("Kova for Remedy")
         << BodyOf(m_strText, m_bodyMarkup.value_or(false))
         << QStringList{kDefaultAction, QStringLiteral("Pop"), kPopAction, QStringLiteral("Pop")}
         << hints << kNeverExpires;
    auto* watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call), m_signals.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, m_signals.get(),
                     [this, generation = m_nGeneration](QDBusPendingCallWatcher* answered) {
                         answered->deleteLater();
                         const QDBusPendingReply<uint> reply = *answered;
                         OnNotified(generation, !reply.isError(),
                                    reply.isError() ? 0 : reply.value());
                     });
}

// Example: a show goes out at generation 1 and a hide makes it 2 while m_nShown is still 0, so
// Withdraw has no id to close. When id 7 then arrives with generation 1, this is the one place
// that can close it.
void CQtNotificationMinipop::OnNotified(std::uint64_t generation, bool ok, std::uint32_t id) {
    if (!ok) {
        if (generation == m_nGeneration && m_bNotifying) {
            FallBackToWindow();
        }
        return;
    }
    if (generation != m_nGeneration || !m_bNotifying) {
        // Closed or hidden while the service was answering.
        m_bus->asyncCall(QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                        QStringLiteral("CloseNotification"))
                         << static_cast<uint>(id));
        return;
    }
    m_nShown = id;
}

void CQtNotificationMinipop::Withdraw() {
    // Moved on even when nothing is shown, so that a Notify still unanswered and clicks still to
    // be delivered become stale.
    ++m_nGeneration;
    if (m_nShown != 0) {
        m_bus->asyncCall(QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                        QStringLiteral("CloseNotification"))
                         << static_cast<uint>(m_nShown));
        // Cleared at once, so the service's NotificationClosed for this id no longer matches and
        // is not taken for a right click.
        m_nShown = 0;
    }
}

void CQtNotificationMinipop::OnActionInvoked(std::uint32_t id, const std::string& action) {
    // The signal may concern another program's notification, hence the id check. 0 is refused by
    // itself, as m_nShown is 0 while nothing is shown and would match it.
    if (!m_bNotifying || id == 0 || id != m_nShown ||
        (action != FromQt(kPopAction) && action != FromQt(kDefaultAction))) {
        return;
    }
    DeliverLater(*m_signals, [this, generation = m_nGeneration] {
        if (generation == m_nGeneration && m_pClicks != nullptr) {
            m_pClicks->OnMinipopLeftClick();
        }
    });
}

void CQtNotificationMinipop::OnClosed(std::uint32_t id) {
    if (!m_bNotifying || id == 0 || id != m_nShown) {
        return;
    }
    // Dismissed by the agent or taken away by the service: nothing is left to click, so it
    // closes as a right click closes the window, without a pop.
    m_nShown = 0;
    // If an action's click has already hidden or closed the minipop by the time this is delivered,
    // the generation differs and no right click follows the left one.
    DeliverLater(*m_signals, [this, generation = m_nGeneration] {
        if (generation == m_nGeneration && m_pClicks != nullptr) {
            m_pClicks->OnMinipopRightClick();
        }
    });
}

void CQtNotificationMinipop::FallBackToWindow() {
    AppendLog(
        "CQtNotificationMinipop::Notify. The notification service did not show the "
        "minipop; the minipop window is shown instead");
    // Set by OpenWindow and cleared together with m_bNotifying, so it is not null here. It is
    // copied before the fields are reset, and they are reset first so that calls from now on go to
    // the window.
    IMinipopClicks* clicks = m_pClicks;
    m_bNotifying = false;
    m_pClicks = nullptr;
    m_window.OpenWindow(*clicks);
    m_window.SetText(m_strText);
    m_window.ShowWindow();
}

}  // namespace kova

#include "qt_notification_minipop.moc"
