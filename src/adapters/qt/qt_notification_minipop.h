// The minipop where the compositor places windows itself (Wayland without XWayland): a desktop
// notification through the session's notification service, with the minipop's text and a
// "Pop" action that does what a click on the window does. Without a notification service, or
// where windows are placed, the minipop window it is given stands in.
#pragma once

#include <QDBusConnection>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ports/minipop_view.h"

namespace kova {

class CQtNotificationMinipop : public IMinipopView {
  public:
    // window: the minipop window. The service is looked for on the session bus, which is
    // reached only once notifications are preferred.
    explicit CQtNotificationMinipop(IMinipopView& window);
    // The service is looked for on bus.
    CQtNotificationMinipop(IMinipopView& window, const QDBusConnection& bus);
    ~CQtNotificationMinipop() override;
    CQtNotificationMinipop(const CQtNotificationMinipop&) = delete;
    CQtNotificationMinipop& operator=(const CQtNotificationMinipop&) = delete;

    // Whether a minipop opened from now on is to be a notification (when the session has a
    // notification service then) rather than the window.
    void PreferNotifications(bool prefer);
    // The open minipop is a notification.
    bool IsNotifying() const { return m_bNotifying; }
    // The service has answered with the notification's id; for tests.
    bool IsShownAtService() const { return m_nShown != 0; }

    void OpenWindow(IMinipopClicks& clicks) override;
    void CloseWindow() override;
    void SetText(const std::string& text) override;
    void ShowWindow() override;
    void HideWindow() override;

  private:
    class CSignals;

    void UseBus(const QDBusConnection& bus);
    bool ServiceAvailable() const;
    void AskCapabilities();
    void Notify();
    void OnNotified(std::uint64_t generation, bool ok, std::uint32_t id);
    void Withdraw();
    void OnActionInvoked(std::uint32_t id, const std::string& action);
    void OnClosed(std::uint32_t id);
    void FallBackToWindow();

    IMinipopView& m_window;
    std::optional<QDBusConnection> m_bus;
    bool m_bPreferNotifications = false;
    bool m_bNotifying = false;
    IMinipopClicks* m_pClicks = nullptr;
    std::string m_strText;
    // The service's id of the notification shown, 0 while none is.
    std::uint32_t m_nShown = 0;
    // Counts openings, closings and hidings: an answer or an action from before is stale.
    std::uint64_t m_nGeneration = 0;
    // Counts openings: the service's capabilities are asked anew for each.
    std::uint64_t m_nOpening = 0;
    // Whether the service reads the body as markup; unknown until it answers.
    std::optional<bool> m_bodyMarkup;
    // Shown before that answer: the notification goes out with it.
    bool m_bShowWaiting = false;
    std::unique_ptr<CSignals> m_signals;
};

}  // namespace kova
