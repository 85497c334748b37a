// The main-loop contract run against the loop on Qt's event loop; a modal call is a real modal
// dialog's exec, closed once the condition holds.
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "adapters/qt/qt_main_loop.h"
#include "contract/main_loop_contract.h"

namespace kova::contract {
namespace {

class QtLoopHarness {
  public:
    IMainLoop& Loop() { return m_loop; }
    // Tasks run only inside Run, so time passes in a modal call of a task of its own.
    bool LetTimersRunUntil(const std::function<bool()>& done) {
        bool reached = false;
        m_loop.Post([&] {
            reached = RunModal(done);
            m_loop.Quit(0);
        });
        m_loop.Run();
        return reached;
    }
    bool RunModal(const std::function<bool()>& until) {
        QDialog box;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &box, [&] {
            if (until()) {
                box.done(QDialog::Accepted);
            }
        });
        check.start(1);
        QTimer::singleShot(10000, &box, [&box] { box.done(QDialog::Rejected); });
        return box.exec() == QDialog::Accepted;
    }

  private:
    CQtMainLoop m_loop;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Qt, MainLoopContract, QtLoopHarness);

}  // namespace
}  // namespace kova::contract
