// The main-loop contract run against the headless loop; a modal call is its RunUntil.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "adapters/headless/headless_main_loop.h"
#include "contract/main_loop_contract.h"

namespace kova::contract {
namespace {

class HeadlessLoopHarness {
  public:
    IMainLoop& Loop() { return m_loop; }
    bool LetTimersRunUntil(const std::function<bool()>& done) { return RunModal(done); }
    bool RunModal(const std::function<bool()>& until) {
        return m_loop.RunUntil(until, std::chrono::seconds(10));
    }

  private:
    CHeadlessMainLoop m_loop;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Headless, MainLoopContract, HeadlessLoopHarness);

}  // namespace
}  // namespace kova::contract
