// CQtCallService: the session-bus service through which other programs on the desktop dial,
// answer and hang up for the registered extension, read the line's state and hear of its
// calls ringing, answered and ended.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

#include "ports/call_control.h"

namespace kova {

inline constexpr const char* kCallServiceName = "example.kova4remedy.Client";
inline constexpr const char* kCallServicePath = "/example/kova4remedy/Client";

// The object on the bus; its calls reach the core outside the main loop's responsive waits,
// and are answered once the core is done.
class CQtCallBusObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "example.kova4remedy.Client")
    Q_PROPERTY(QString Extension READ Extension)
    Q_PROPERTY(QString LineState READ LineState)

  public:
    explicit CQtCallBusObject(ICallControl& control) : m_control(control) {}

    QString Extension() const;
    // "NotConnected", "Connected" or "Registered".
    QString LineState() const;

  public Q_SLOTS:
    Q_SCRIPTABLE void Dial(const QString& destination);
    Q_SCRIPTABLE void Answer();
    Q_SCRIPTABLE void Hangup();

  Q_SIGNALS:
    Q_SCRIPTABLE void CallRinging(const QVariantMap& call);
    Q_SCRIPTABLE void CallAnswered(const QVariantMap& call);
    Q_SCRIPTABLE void CallEnded(const QVariantMap& call);

  private:
    template <class Request>
    void AnswerLater(Request request);

    ICallControl& m_control;
};

// Main thread only.
class CQtCallService : public ICallEventListener {
  public:
    explicit CQtCallService(const QDBusConnection& bus) : m_bus(bus) {}
    ~CQtCallService() override;
    CQtCallService(const CQtCallService&) = delete;
    CQtCallService& operator=(const CQtCallService&) = delete;

    // Takes the name, never from another owner, and serves control until Withdraw. False, with
    // one log line, when there is no bus or the name is taken.
    bool Offer(ICallControl& control);
    void Withdraw();
    bool IsOffered() const { return m_object != nullptr; }

    void OnCallRinging(const CCallNotice& call) override;
    void OnCallAnswered(const CCallNotice& call) override;
    void OnCallEnded(const CCallNotice& call) override;

  private:
    QDBusConnection m_bus;
    std::unique_ptr<CQtCallBusObject> m_object;  // while offered
};

// A call's data as the signals carry it: every text valid UTF-8, bytes that are not read as
// the windows read them.
QVariantMap CallNoticeMap(const CCallNotice& call);

}  // namespace kova
