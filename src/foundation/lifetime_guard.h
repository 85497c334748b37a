// CLifetimeGuard: lets work posted to the main loop find out whether its owner is still there,
// so that a task left queued after the owner is gone does nothing.
#pragma once

#include <memory>

namespace kova {

// The owner holds the guard as a member; each posted task carries a Watch() and asks IsAlive()
// before it touches the owner. Watches may be taken and copied on any thread; IsAlive is asked
// on the thread that destroys the owner (the main thread), so the answer cannot change while
// the task runs.
class CLifetimeGuard {
  public:
    class CWatch {
      public:
        bool IsAlive() const { return !m_owner.expired(); }

      private:
        friend class CLifetimeGuard;
        explicit CWatch(const std::shared_ptr<const char>& owner) : m_owner(owner) {}
        std::weak_ptr<const char> m_owner;
    };

    CLifetimeGuard() = default;
    CLifetimeGuard(const CLifetimeGuard&) = delete;
    CLifetimeGuard& operator=(const CLifetimeGuard&) = delete;

    CWatch Watch() const { return CWatch(m_owner); }

  private:
    std::shared_ptr<const char> m_owner = std::make_shared<const char>('\0');
};

}  // namespace kova
