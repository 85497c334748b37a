// CWin32CommandsOutsideWaits: hands commands to the core outside the main loop's responsive
// waits. The shell posts the tray's clicks and the system sends the session's end as messages,
// which a responsive wait dispatches; the core hears of them only once the wait is over.
#pragma once

#include "foundation/lifetime_guard.h"
#include "ports/commands.h"
#include "ports/main_loop.h"

namespace kova {

// The loop's posted tasks do not run inside a responsive wait: each command becomes one. Main
// thread only; a command still queued when this object goes is dropped.
class CWin32CommandsOutsideWaits : public ICommandTarget {
  public:
    // Both outlive this object.
    CWin32CommandsOutsideWaits(IMainLoop& loop, ICommandTarget& target)
        : m_loop(loop), m_target(target) {}
    CWin32CommandsOutsideWaits(const CWin32CommandsOutsideWaits&) = delete;
    CWin32CommandsOutsideWaits& operator=(const CWin32CommandsOutsideWaits&) = delete;

    void OnCommand(int commandId, int notification) override {
        Deliver([commandId, notification](ICommandTarget& target) {
            target.OnCommand(commandId, notification);
        });
    }
    void OnTrayDoubleClick() override {
        Deliver([](ICommandTarget& target) { target.OnTrayDoubleClick(); });
    }
    void OnSessionEnd() override {
        Deliver([](ICommandTarget& target) { target.OnSessionEnd(); });
    }

  private:
    template <typename Call>
    void Deliver(Call call) {
        m_loop.Post([alive = m_alive.Watch(), target = &m_target, call] {
            if (alive.IsAlive()) {
                call(*target);
            }
        });
    }

    IMainLoop& m_loop;
    ICommandTarget& m_target;
    CLifetimeGuard m_alive;
};

}  // namespace kova
