// CQtCommandsOutsideWaits: hands the tray's commands to the core outside the main loop's
// responsive waits. A desktop's tray may send its clicks and menu choices over D-Bus, which
// is not input the wait holds back; they reach the core only once the wait is over.
#pragma once

#include "adapters/qt/qt_main_loop.h"
#include "ports/commands.h"

namespace kova {

class CQtCommandsOutsideWaits : public ICommandTarget {
  public:
    // Both outlive this object.
    CQtCommandsOutsideWaits(CQtMainLoop& loop, ICommandTarget& target)
        : m_loop(loop), m_target(target) {}

    void OnCommand(int commandId, int notification) override {
        m_loop.RunOutsideWait(
            [this, commandId, notification] { m_target.OnCommand(commandId, notification); });
    }
    void OnTrayDoubleClick() override {
        m_loop.RunOutsideWait([this] { m_target.OnTrayDoubleClick(); });
    }
    void OnSessionEnd() override {
        m_loop.RunOutsideWait([this] { m_target.OnSessionEnd(); });
    }

  private:
    CQtMainLoop& m_loop;
    ICommandTarget& m_target;
};

}  // namespace kova
