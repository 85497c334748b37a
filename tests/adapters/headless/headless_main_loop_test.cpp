// CHeadlessMainLoop on its own: timers by the clock on the Run thread, failures logged, Quit
// from other threads, and RunUntil.
#include "adapters/headless/headless_main_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/general_exception.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"

namespace kova {
namespace {

using test::WaitFor;

// Runs the loop on a thread of its own and joins it, unblocking the loop if a test failed to.
class LoopThread {
  public:
    explicit LoopThread(CHeadlessMainLoop& loop)
        : m_loop(loop), m_thread([this] {
              m_nExitCode = m_loop.Run();
              m_bReturned = true;
          }) {}
    ~LoopThread() {
        if (!m_bReturned) {
            m_loop.Quit(-1);
        }
        m_thread.join();
    }

    std::thread::id Id() const { return m_thread.get_id(); }
    bool Returned() const { return m_bReturned; }
    int ExitCode() const { return m_nExitCode; }

  private:
    CHeadlessMainLoop& m_loop;
    std::atomic<int> m_nExitCode{0};
    std::atomic<bool> m_bReturned{false};
    std::thread m_thread;
};

TEST(HeadlessMainLoopTest, TimersFireRepeatedlyOnTheRunThread) {
    CHeadlessMainLoop loop;
    // Written on the Run thread, read once it has been joined.
    std::vector<std::thread::id> fast, slow;
    std::atomic<int> fastCount{0}, slowCount{0};
    std::thread::id runId;
    {
        LoopThread runner(loop);
        runId = runner.Id();
        loop.Post([&] {
            loop.StartTimer(&fast, 1, 1, [&] {
                fast.push_back(std::this_thread::get_id());
                ++fastCount;
            });
            loop.StartTimer(&slow, 1, 3, [&] {
                slow.push_back(std::this_thread::get_id());
                ++slowCount;
            });
        });
        EXPECT_TRUE(WaitFor([&] { return fastCount >= 5 && slowCount >= 5; }));
        loop.Quit(11);
        EXPECT_TRUE(WaitFor([&] { return runner.Returned(); }));
        EXPECT_EQ(runner.ExitCode(), 11);
    }
    for (const auto* ids : {&fast, &slow}) {
        for (const std::thread::id id : *ids) {
            EXPECT_EQ(id, runId);
        }
    }
}

TEST(HeadlessMainLoopTest, FailingTasksAndTimersAreLoggedAndTheLoopGoesOn) {
    test::TempEnvironment environment;
    std::string generalText;
    try {
        ThrowGeneral(UnexpectedResult, "CTest::Work", "went wrong");
    } catch (const CGeneralException& e) {
        generalText = e.GetText();
    }

    CHeadlessMainLoop loop;
    int timerCalls = 0;
    bool ranAfter = false;
    loop.Post([] { ThrowGeneral(UnexpectedResult, "CTest::Work", "went wrong"); });
    loop.Post([] { throw std::runtime_error("not ours"); });
    loop.Post([&ranAfter] { ranAfter = true; });
    loop.StartTimer(&timerCalls, 1, 1, [&timerCalls] {
        ++timerCalls;
        throw 5;
    });
    EXPECT_TRUE(
        loop.RunUntil([&] { return ranAfter && timerCalls >= 2; }, std::chrono::seconds(10)));
    loop.KillTimer(&timerCalls, 1);

    const std::string log = test::ReadFile(environment.DataFolder() + "/kova4remedy.txt");
    EXPECT_NE(log.find("CHeadlessMainLoop::Run exception. " + generalText + "\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("CHeadlessMainLoop::Run unhandled exception\r\n"), std::string::npos) << log;
}

TEST(HeadlessMainLoopTest, QuitFromAnotherThreadWakesAnIdleRun) {
    CHeadlessMainLoop loop;
    std::atomic<bool> ranTask{false};
    loop.Post([&ranTask] { ranTask = true; });
    LoopThread runner(loop);
    // Once the only task has run, Run has nothing left but to wait.
    ASSERT_TRUE(WaitFor([&ranTask] { return ranTask.load(); }));
    loop.Quit(5);
    EXPECT_TRUE(WaitFor([&runner] { return runner.Returned(); }));
    EXPECT_EQ(runner.ExitCode(), 5);
}

TEST(HeadlessMainLoopTest, QuitDuringATaskEndsRunWhenThatTaskReturns) {
    CHeadlessMainLoop loop;
    std::atomic<bool> started{false}, quitCalled{false}, finished{false}, ranNext{false};
    loop.Post([&] {
        started = true;
        EXPECT_TRUE(WaitFor([&quitCalled] { return quitCalled.load(); }));
        finished = true;
    });
    loop.Post([&ranNext] { ranNext = true; });
    std::thread quitter([&] {
        WaitFor([&started] { return started.load(); });
        loop.Quit(6);
        quitCalled = true;
    });
    EXPECT_EQ(loop.Run(), 6);
    quitter.join();
    EXPECT_TRUE(finished);
    EXPECT_FALSE(ranNext);
}

TEST(HeadlessMainLoopTest, TasksPostingTasksWithoutEndDoNotStarveTimers) {
    CHeadlessMainLoop loop;
    int tasks = 0;
    int ticks = 0;
    bool stop = false;
    std::function<void()> again = [&] {
        ++tasks;
        if (!stop) {
            loop.Post(again);
        }
    };
    loop.Post(again);
    loop.StartTimer(&ticks, 1, 1, [&ticks] { ++ticks; });
    EXPECT_TRUE(loop.RunUntil([&] { return ticks >= 5 && tasks >= 5; }, std::chrono::seconds(10)));
    stop = true;
    loop.KillTimer(&ticks, 1);
}

TEST(HeadlessMainLoopTest, RunUntilPumpsUntilTheConditionHolds) {
    CHeadlessMainLoop loop;
    bool seen = false;
    std::thread poster([&] { loop.Post([&seen] { seen = true; }); });
    EXPECT_TRUE(loop.RunUntil([&seen] { return seen; }, std::chrono::seconds(10)));
    poster.join();

    // Nothing will make it hold: RunUntil gives up at its bound.
    EXPECT_FALSE(loop.RunUntil([] { return false; }, std::chrono::milliseconds(20)));
}

TEST(HeadlessMainLoopTest, RunUntilStopsAtQuitAndLeavesItForRun) {
    CHeadlessMainLoop loop;
    bool later = false;
    loop.Post([&loop] { loop.Quit(8); });
    loop.Post([&later] { later = true; });
    EXPECT_FALSE(loop.RunUntil([&later] { return later; }, std::chrono::seconds(10)));
    EXPECT_FALSE(later);
    EXPECT_EQ(loop.Run(), 8);
    EXPECT_FALSE(later);
}

}  // namespace
}  // namespace kova
