// The main loop on Qt's event loop: a task queue woken by queued calls, Quit by run generation,
// window timers as QTimers by owner and id.
#include "qt_main_loop.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMetaObject>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>

namespace kova {

CQtMainLoop* CQtMainLoop::s_pMainLoop = nullptr;

CQtMainLoop::CQtMainLoop() {
    if (s_pMainLoop == nullptr) {
        s_pMainLoop = this;
    }
}

CQtMainLoop::~CQtMainLoop() {
    if (s_pMainLoop == this) {
        s_pMainLoop = nullptr;
    }
    for (auto& [key, timer] : m_timers) {
        timer.m_timer->stop();
    }
}

void CQtMainLoop::Post(Task task) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    RequestWake();
}

void CQtMainLoop::RequestWake() {
    QMetaObject::invokeMethod(
        &m_context, [this] { WakeOne(); }, Qt::QueuedConnection);
}

void CQtMainLoop::WakeOne() {
    if (m_bWaiting) {
        ++m_nHeldWakes;  // its task runs after the wait, still the oldest first
        return;
    }
    Task task;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bRunning || m_bQuitAsked) {
            ++m_nDeferredWakes;  // the task waits for the next Run
            return;
        }
        if (m_tasks.empty()) {
            return;
        }
        task = std::move(m_tasks.front());
        m_tasks.pop_front();
    }
    task();
}

void CQtMainLoop::StartTimer(const void* owner, int id, std::uint32_t periodMs, Task onTimer) {
    const TimerKey key{owner, id};
    auto found = m_timers.find(key);
    if (found == m_timers.end()) {
        CWindowTimer timer{std::make_unique<QTimer>(), nullptr};
        QObject::connect(timer.m_timer.get(), &QTimer::timeout, &m_context,
                         [this, key] { FireTimer(key); });
        found = m_timers.emplace(key, std::move(timer)).first;
    }
    // A new callback object: a callback in progress keeps the one it runs.
    found->second.m_task = std::make_shared<Task>(std::move(onTimer));
    found->second.m_timer->start(static_cast<int>(periodMs));
}

void CQtMainLoop::KillTimer(const void* owner, int id) {
    const auto found = m_timers.find(TimerKey{owner, id});
    if (found == m_timers.end()) {
        return;
    }
    found->second.m_timer->stop();
    if (m_nCallbackDepth > 0) {
        m_killedTimers.push_back(std::move(found->second.m_timer));
    }
    m_timers.erase(found);
}

void CQtMainLoop::FireTimer(const TimerKey& key) {
    const auto found = m_timers.find(key);
    if (found == m_timers.end()) {
        return;
    }
    if (m_bWaiting) {
        if (std::find(m_heldTimers.begin(), m_heldTimers.end(), key) == m_heldTimers.end()) {
            m_heldTimers.push_back(key);
        }
        return;
    }
    const std::shared_ptr<Task> task = found->second.m_task;
    ++m_nCallbackDepth;
    (*task)();
    if (--m_nCallbackDepth == 0) {
        m_killedTimers.clear();
    }
}

int CQtMainLoop::Run() {
    int deferred = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bQuitAsked) {
            m_bQuitAsked = false;
            return m_nExitCode;
        }
        m_bRunning = true;
        ++m_nRunGeneration;
        deferred = m_nDeferredWakes;
        m_nDeferredWakes = 0;
    }
    for (int wake = 0; wake < deferred; ++wake) {
        RequestWake();
    }
    QEventLoop loop;
    QEventLoop* const outer = m_pLoop;
    m_pLoop = &loop;
    loop.exec();
    m_pLoop = outer;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bRunning = false;
    m_bQuitAsked = false;
    return m_nExitCode;
}

void CQtMainLoop::Quit(int exitCode) {
    std::uint64_t generation = 0;
    bool running = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nExitCode = exitCode;
        m_bQuitAsked = true;  // kept for the next Run when none runs
        running = m_bRunning;
        generation = m_nRunGeneration;
    }
    // QEventLoop::exit and the boxes belong to the main thread; a late exit meant for an
    // earlier Run is dropped. Boxes are ended also before Run, as the start-up's are.
    QMetaObject::invokeMethod(
        &m_context, [this, generation, running] { ExitRun(generation, running); },
        Qt::QueuedConnection);
}

void CQtMainLoop::ExitRun(std::uint64_t generation, bool running) {
    if (m_bWaiting) {
        // The boxes are not ended under the task that waits.
        m_heldExits.emplace_back(generation, running);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bQuitAsked) {
            return;  // a Run has taken this Quit already
        }
        if (running && m_nRunGeneration == generation && m_bRunning && m_pLoop != nullptr) {
            m_pLoop->exit(m_nExitCode);
        }
    }
    EndModalBoxes();
}

bool CQtMainLoop::WaitResponsive(const std::function<bool()>& done, std::uint32_t timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const bool outer = m_bWaiting;
    m_bWaiting = true;
    bool reached = done();
    if (!reached) {
        // Only wakes the wait at the time-out; the clock says whether it has come.
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.setTimerType(Qt::PreciseTimer);
        const auto arm = [&deadline, end] {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count() + 1;
            deadline.start(static_cast<int>(std::clamp<std::int64_t>(left, 1, INT_MAX)));
        };
        QObject::connect(&deadline, &QTimer::timeout, &m_context, arm);
        arm();
        while (!reached && Clock::now() < end) {
            // Paint events, the window manager's and the queued wakes; the agent's clicks and
            // keys stay queued for the event loop after the wait.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                            QEventLoop::WaitForMoreEvents);
            reached = done();
        }
    }
    m_bWaiting = outer;
    if (!m_bWaiting) {
        ReleaseHeld();
    }
    return reached;
}

void CQtMainLoop::WakeWait() {
    // Any queued call ends the wait's processEvents, which then checks again.
    QMetaObject::invokeMethod(
        &m_context, [] {}, Qt::QueuedConnection);
}

void CQtMainLoop::RunOutsideWait(Task call) {
    if (m_bWaiting) {
        m_heldCalls.push_back(std::move(call));
        return;
    }
    call();
}

void CQtMainLoop::RunOutsideWaitOfMainLoop(Task call) {
    if (s_pMainLoop != nullptr) {
        s_pMainLoop->RunOutsideWait(std::move(call));
    } else {
        call();
    }
}

void CQtMainLoop::ReleaseHeld() {
    // Queued, not called: the caller of the wait returns first. The tasks' wakes keep their
    // places behind one another, so the tasks still run oldest first.
    for (const TimerKey& key : std::exchange(m_heldTimers, {})) {
        QMetaObject::invokeMethod(
            &m_context, [this, key] { FireTimer(key); }, Qt::QueuedConnection);
    }
    for (int wake = std::exchange(m_nHeldWakes, 0); wake > 0; --wake) {
        RequestWake();
    }
    for (Task& call : std::exchange(m_heldCalls, {})) {
        QMetaObject::invokeMethod(&m_context, std::move(call), Qt::QueuedConnection);
    }
    for (const auto& [generation, running] : std::exchange(m_heldExits, {})) {
        QMetaObject::invokeMethod(
            &m_context,
            [this, generation = generation, running = running] { ExitRun(generation, running); },
            Qt::QueuedConnection);
    }
}

void CQtMainLoop::EndModalBoxes() {
    // A modal box runs its own loop inside Run's, which cannot return before it does: a Quit
    // (the session ending, say) would otherwise wait for the agent to close the box. Each box
    // is cancelled; its caller sees a Cancel and the program then ends.
    QWidget* last = nullptr;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal == last) {
            break;  // it refused to close
        }
        last = modal;
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    }
}

}  // namespace kova
