// The call service on the bus: taking its name, the methods answered from the core, the
// refusals as D-Bus errors with the agent's texts, and the call signals.
#include "qt_call_service.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QPointer>

#include <string>

#include "adapters/qt/qt_main_loop.h"
#include "adapters/qt/qt_widget_names.h"
#include "foundation/diagnostic_log.h"

namespace kova {
namespace {

// Puts one call control object on the session bus and carries its answers and events back out.
// Offer exports a new bus object first, then takes the name, and m_object is set only when both
// succeed; while it is null, nothing is offered and call events are dropped. The Dial, Answer and
// Hangup slots go through AnswerLater, which postpones the request and sends the D-Bus reply
// itself, while the two properties read the core directly. Text bound for the bus from the core
// passes through BusText. Withdraw undoes Offer, and both Offer and the destructor call it.
QString ErrorName(CallControlOutcome outcome) {
    const QString prefix = QString::fromLatin1(kCallServiceName) + QStringLiteral(".Error.");
    switch (outcome) {
        case CallControlOutcome::NotReady:
            return prefix + QStringLiteral("NotReady");
        case CallControlOutcome::InvalidDestination:
            return prefix + QStringLiteral("InvalidDestination");
        default:
            return prefix + QStringLiteral("Failed");
    }
}

// A bus string cannot hold U+0000: it is left out.
QString BusText(const std::string& text) {
    // The removal works on the converted text, so "a", U+0000, "b" leaves as "ab" and the rest is
    // kept.
    QString bus = ToQt(text);
    bus.remove(QChar(u'\0'));
    return bus;
}

}  // namespace

// The keys are what programs on the bus look up, so renaming one breaks them. Every key is present
// in every map, with an empty string where the notice has no text.
QVariantMap CallNoticeMap(const CCallNotice& call) {
    return QVariantMap{
        {QStringLiteral("ThisDN"), BusText(call.m_strThisDN)},
        {QStringLiteral("OtherDN"), BusText(call.m_strOtherDN)},
        {QStringLiteral("CallerId"), BusText(call.m_strCallerId)},
        {QStringLiteral("CalledId"), BusText(call.m_strCalledId)},
        {QStringLiteral("UserData"), BusText(call.m_strUserData)},
        {QStringLiteral("AgentId"), BusText(call.m_strAgentId)},
        {QStringLiteral("Digits"), BusText(call.m_strDigits)},
        {QStringLiteral("NetworkCallId"), BusText(call.m_strNWCallId)},
        {QStringLiteral("CallId"), BusText(call.m_strCallId)},
        {QStringLiteral("ConnectionId"), BusText(call.m_strConnId)},
        {QStringLiteral("Role"), BusText(call.m_strRole)},
        {QStringLiteral("TimeStamp"), BusText(call.m_strTimeStamp)},
    };
}

QString CQtCallBusObject::Extension() const {
    return BusText(m_control.RegisteredExtension());
}

// Any standing other than the two named ones is reported as "NotConnected".
QString CQtCallBusObject::LineState() const {
    switch (m_control.Standing()) {
        case LineStanding::Registered:
            return QStringLiteral("Registered");
        case LineStanding::Connected:
            return QStringLiteral("Connected");
        default:
            return QStringLiteral("NotConnected");
    }
}

template <class Request>
void CQtCallBusObject::AnswerLater(Request request) {
    // Stops QtDBus from replying by itself when the slot returns. The message and the connection
    // can be asked for only while the slot is handling the call, so both are copied now for the
    // later reply.
    setDelayedReply(true);
    const QDBusMessage call = message();
    QDBusConnection bus = connection();
    CQtMainLoop::RunOutsideWaitOfMainLoop(
        [self = QPointer<CQtCallBusObject>(this), call, bus, request]() mutable {
            // The object may have been destroyed by Withdraw before the request's turn came. The
            // control is reached only through self, so it is left alone then, and the caller gets
            // an error instead of waiting for its timeout.
            if (!self) {
                bus.send(call.createErrorReply(QDBusError::UnknownObject,
                                               QStringLiteral("The service was withdrawn")));
                return;
            }
            // After this call only the captured message and connection are used, so the reply goes
            // out even if the request itself led to Withdraw.
            const CCallControlResult result = request(self->m_control);
            bus.send(result.m_outcome == CallControlOutcome::Sent
                         ? call.createReply()
                         : call.createErrorReply(ErrorName(result.m_outcome),
                                                 BusText(result.m_strText)));
        });
}

void CQtCallBusObject::Dial(const QString& destination) {
    // The number is converted and captured by value, because the destination reference may be gone
    // when the request runs.
    AnswerLater(
        [number = FromQt(destination)](ICallControl& control) { return control.Dial(number); });
}

void CQtCallBusObject::Answer() {
    AnswerLater([](ICallControl& control) { return control.Answer(); });
}

void CQtCallBusObject::Hangup() {
    AnswerLater([](ICallControl& control) { return control.Hangup(); });
}

CQtCallService::~CQtCallService() {
    Withdraw();
}

bool CQtCallService::Offer(ICallControl& control) {
    // A repeated Offer starts afresh, so a failure below leaves nothing offered, not even what was
    // offered before.
    Withdraw();
    const QString name = QString::fromLatin1(kCallServiceName);
    if (!m_bus.isConnected()) {
        AppendLog("CQtCallService::Offer. No session bus, calls cannot be controlled over D-Bus: " +
                  FromQt(m_bus.lastError().message()));
        return false;
    }
    auto object = std::make_unique<CQtCallBusObject>(control);
    // The object goes on its path before the name is taken, so a program that sees the name appear
    // can call it at once. Slots are exported only if marked Q_SCRIPTABLE, which keeps inherited
    // ones such as deleteLater off the bus.
    if (!m_bus.registerObject(
            QString::fromLatin1(kCallServicePath), object.get(),
            QDBusConnection::ExportScriptableContents | QDBusConnection::ExportAllProperties)) {
        AppendLog("CQtCallService::Offer. The object path " + std::string(kCallServicePath) +
                  " is taken on the session bus");
        return false;
    }
    // Never queued and never taken over: the program that holds the name keeps it.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        m_bus.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                           QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        // Without the name the path is given back too, and the local object is destroyed on
        // return.
        m_bus.unregisterObject(QString::fromLatin1(kCallServicePath));
        AppendLog("CQtCallService::Offer. The name " + std::string(kCallServiceName) +
                  " is taken on the session bus, calls are not controlled over D-Bus here");
        return false;
    }
    m_object = std::move(object);
    return true;
}

void CQtCallService::Withdraw() {
    if (!m_object) {
        return;
    }
    // The name goes first, so new callers no longer find the service while its object is being
    // taken down.
    m_bus.unregisterService(QString::fromLatin1(kCallServiceName));
    m_bus.unregisterObject(QString::fromLatin1(kCallServicePath));
    m_object.reset();
}

void CQtCallService::OnCallRinging(const CCallNotice& call) {
    if (m_object) {
        emit m_object->CallRinging(CallNoticeMap(call));
    }
}

void CQtCallService::OnCallAnswered(const CCallNotice& call) {
    if (m_object) {
        emit m_object->CallAnswered(CallNoticeMap(call));
    }
}

void CQtCallService::OnCallEnded(const CCallNotice& call) {
    if (m_object) {
        emit m_object->CallEnded(CallNoticeMap(call));
    }
}

}  // namespace kova
