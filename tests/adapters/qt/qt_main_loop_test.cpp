// The main loop on Qt's event loop: order across posting threads, Quit before and inside Run,
// timers restarted and killed from their own callback, and tasks and timers inside a modal box.
#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "adapters/qt/qt_main_loop.h"
#include "qt_test_support.h"

namespace kova {
namespace {

// Exercises CQtMainLoop by posting tasks and starting timers that end Run themselves through Quit,
// then checking Run's return value and what the callbacks left behind. Callbacks run on the thread
// that called Run, so they change the tests' local variables without locks, while Post and Quit
// are also called from other threads. Modal dialogs opened inside a task nest a second event loop
// in the first, and tasks, timers and Quit have to work there too. Short waits on Qt's own loop
// after Run, or after the loop's destruction, show that nothing runs late.
TEST(QtMainLoop, KeepsEachPostersOrderAcrossThreads) {
    CQtMainLoop loop;
    constexpr int kThreads = 4;
    constexpr int kTasksEach = 2000;
    std::vector<std::vector<int>> seen(kThreads);
    int total = 0;
    std::vector<std::thread> posters;
    for (int thread = 0; thread < kThreads; ++thread) {
        posters.emplace_back([&, thread] {
            for (int sequence = 0; sequence < kTasksEach; ++sequence) {
                loop.Post([&, thread, sequence] {
                    seen[thread].push_back(sequence);
                    // The count covers all posters, so the last of the 4 * 2000 = 8000 tasks ends
                    // Run, whichever thread it came from.
                    if (++total == kThreads * kTasksEach) {
                        loop.Quit(0);
                    }
                });
            }
        });
    }
    // Runs while the threads are still posting. They are joined only afterwards, so that posting
    // and running overlap.
    EXPECT_EQ(loop.Run(), 0);
    for (std::thread& poster : posters) {
        poster.join();
    }
    std::vector<int> expected(kTasksEach);
    for (int sequence = 0; sequence < kTasksEach; ++sequence) {
        expected[sequence] = sequence;
    }
    for (int thread = 0; thread < kThreads; ++thread) {
        // Comparing with 0 to 1999 in full finds lost and repeated tasks as well as swapped ones.
        EXPECT_EQ(seen[thread], expected) << "thread " << thread;
    }
}

TEST(QtMainLoop, QuitBeforeRunIsKeptAndTasksBehindAQuitWaitForTheNextRun) {
    CQtMainLoop loop;
    loop.Quit(9);
    EXPECT_EQ(loop.Run(), 9);

    bool later = false;
    // This task ends the run with 3, so the one posted after it stays in the queue.
    loop.Post([&loop] { loop.Quit(3); });
    loop.Post([&later] { later = true; });
    EXPECT_EQ(loop.Run(), 3);
    EXPECT_FALSE(later);
    // Qt's own events between runs do not run the waiting task.
    QTest::qWait(20);
    EXPECT_FALSE(later);

    // Queued behind the task left over from the previous run, so that task must run first and set
    // the flag before this one quits with 4.
    loop.Post([&loop] { loop.Quit(4); });
    EXPECT_EQ(loop.Run(), 4);
    EXPECT_TRUE(later);
}

TEST(QtMainLoop, QuitFromAnotherThreadEndsRun) {
    CQtMainLoop loop;
    std::thread quitter;
    // Started from within a task, so the other thread calls Quit while Run is active. The task
    // finishes the assignment on this thread before Run can return, so the join below finds a
    // started thread.
    loop.Post([&] { quitter = std::thread([&loop] { loop.Quit(5); }); });
    EXPECT_EQ(loop.Run(), 5);
    quitter.join();
}

TEST(QtMainLoop, TimersRestartAndStopFromTheirOwnCallback) {
    CQtMainLoop loop;
    // Only the address is used: together with the number it identifies a timer.
    int owner = 0;
    int firstCalls = 0;
    int secondCalls = 0;
    loop.StartTimer(&owner, 1, 1, [&] {
        ++firstCalls;
        // Restarting from inside replaces the callback.
        loop.StartTimer(&owner, 1, 1, [&] {
            ++secondCalls;
            // Stops the timer from inside its own callback, which must stay usable afterwards
            // because the next line still reads its captures.
            loop.KillTimer(&owner, 1);
            loop.Post([&loop] { loop.Quit(0); });
        });
    });
    EXPECT_EQ(loop.Run(), 0);
    // The restart used the same owner and number, so the first callback was replaced and not
    // joined by a second timer.
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 1);
    // Twenty times the timer's period, long enough for a timer still alive to fire.
    QTest::qWait(20);
    EXPECT_EQ(secondCalls, 1) << "a killed timer fired again";
}

TEST(QtMainLoop, PostedTasksAndTimersRunInsideAModalBox) {
    CQtMainLoop loop;
    int owner = 0;
    bool taskRan = false;
    bool timerRan = false;
    int dialogResult = -1;
    loop.Post([&] {
        QDialog box;
        // Posted from within a running task, so it has to wait until exec starts the nested loop.
        loop.Post([&] { taskRan = true; });
        loop.StartTimer(&owner, 7, 5, [&] {
            loop.KillTimer(&owner, 7);
            timerRan = true;
            // Only the timer closes the box; if timers did not run in the nested loop, exec would
            // never return.
            box.done(QDialog::Accepted);
        });
        dialogResult = box.exec();
        loop.Quit(0);
    });
    EXPECT_EQ(loop.Run(), 0);
    // Quit is called as soon as exec returns, and tasks behind a quit wait for the next run, so
    // the flag is set only if the task ran while the box was open.
    EXPECT_TRUE(taskRan);
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(dialogResult, QDialog::Accepted);
}

// The session ending while a box waits for the agent: the box is cancelled and Run returns.
TEST(QtMainLoop, AQuitWhileModalBoxesAreOpenCancelsThemAndEndsRun) {
    CQtMainLoop loop;
    std::vector<int> results;
    // Should the boxes stay, this ends them after a generous bound instead of hanging the test.
    int owner = 0;
    bool stayedOpen = false;
    loop.StartTimer(&owner, 1, 20000, [&] {
        loop.KillTimer(&owner, 1);
        stayedOpen = true;
        // Rejects the topmost box first, then the one below, until no modal dialog is left.
        while (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            modal->reject();
        }
    });
    // Each level starts from the loop of the one before: Run, then outer.exec, then inner.exec,
    // where Quit(3) is called. The quit must unwind all three.
    loop.Post([&] {
        QDialog outer;
        loop.Post([&] {
            QDialog inner;
            loop.Post([&] { loop.Quit(3); });
            results.push_back(inner.exec());
        });
        results.push_back(outer.exec());
    });
    EXPECT_EQ(loop.Run(), 3);
    EXPECT_FALSE(stayedOpen);
    // The inner box returns first and adds its result before the outer one.
    EXPECT_EQ(results, (std::vector<int>{QDialog::Rejected, QDialog::Rejected}));
    // The guard is normally still waiting here. It refers to locals that are destroyed before the
    // loop, so it is stopped first.
    loop.KillTimer(&owner, 1);
}

TEST(QtMainLoop, DestroyingTheLoopDiscardsItsTasksAndTimers) {
    // Each callback holds a copy, so the use count shows whether the loop has released them: three
    // while both are pending, one when only the test's own is left.
    auto token = std::make_shared<int>(0);
    {
        CQtMainLoop loop;
        loop.Post([token] { ++*token; });
        loop.StartTimer(&token, 1, 1, [token] { ++*token; });
    }
    // Gives Qt's event loop the chance to deliver anything the destroyed loop left behind; a task
    // or timer that ran would raise the value above 0.
    QTest::qWait(20);
    EXPECT_EQ(*token, 0);
    EXPECT_EQ(token.use_count(), 1);
}

}  // namespace
}  // namespace kova
