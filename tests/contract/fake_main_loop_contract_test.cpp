// The main-loop contract run against the fake loop: time passes, in and out of a modal call,
// by firing every running timer and running what is queued, round after round.
#include <gtest/gtest.h>

#include <functional>

#include "contract/main_loop_contract.h"
#include "support/fake_main_loop.h"
#include "support/wait_for.h"

namespace kova::contract {
namespace {

class FakeLoopHarness {
  public:
    IMainLoop& Loop() { return m_loop; }
    bool LetTimersRunUntil(const std::function<bool()>& done) { return RunModal(done); }
    bool RunModal(const std::function<bool()>& until) {
        return test::WaitFor([&] {
            m_loop.FireRunningTimers();
            m_loop.RunPending();
            return until();
        });
    }

  private:
    test::FakeMainLoop m_loop;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, MainLoopContract, FakeLoopHarness);

}  // namespace
}  // namespace kova::contract
