// Ring to minipop shown: kova4remedy with the Minipop pop type and extension 201 registered
// from the tray; kova-server rings 201 and the time runs from that command to the X server
// mapping the 120 by 100 minipop. Beside it, in the same rings, the link's own latency: from
// the same command to the client's diagnostic log holding the event's line (full logging),
// seen through inotify; a bare Qt program making the same window when asked on its standard
// input, taking turns with the rings; and the map watch's own delay.
//   desktop_minipop_bench [rings, default 30] [--no-tray: registering from the main window]
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "desktop_bench_scene.h"
#include "foundation/data_folder.h"
#include "platform/posix/unique_fd.h"

namespace kova::bench {
namespace {

using test::CXvfbDisplay;
using test::CXWindow;

// The diagnostic log's new lines as they are written, woken by inotify.
class CLogTail {
  public:
    explicit CLogTail(const std::string& path)
        : m_strPath(path), m_fd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
        if (!m_fd || ::inotify_add_watch(m_fd.Get(), path.c_str(), IN_MODIFY) < 0) {
            throw std::runtime_error("cannot watch " + path);
        }
        SkipToEnd();
    }
    void SkipToEnd() {
        std::ifstream file(m_strPath, std::ios::binary | std::ios::ate);
        m_nOffset = static_cast<std::streamoff>(file.tellg());
        m_strFresh.clear();
    }
    // The notifications to poll for, and whether text stands in what was written since the
    // last SkipToEnd (the notifications come in are taken).
    int Fd() const { return m_fd.Get(); }
    bool Holds(const std::string& text) {
        char events[4096];
        while (::read(m_fd.Get(), events, sizeof events) > 0) {
        }
        m_strFresh += ReadNew();
        return m_strFresh.find(text) != std::string::npos;
    }

  private:
    std::string ReadNew() {
        std::ifstream file(m_strPath, std::ios::binary);
        file.seekg(m_nOffset);
        std::ostringstream text;
        text << file.rdbuf();
        m_nOffset += static_cast<std::streamoff>(text.str().size());
        return text.str();
    }

    std::string m_strPath;
    CUniqueFd m_fd;
    std::streamoff m_nOffset = 0;
    std::string m_strFresh;
};

bool IsMinipop(const CMappedWindow& window) {
    return window.m_nWidth == 120 && window.m_nHeight == 100;
}

// How long the thread has waited for a CPU while it could run, in milliseconds (the second
// figure of its schedstat): on a busy machine that, not the program, makes the slow rings.
double WaitedForCpuMs(pid_t thread) {
    std::ifstream schedstat("/proc/" + std::to_string(thread) + "/task/" + std::to_string(thread) +
                            "/schedstat");
    unsigned long long runNs = 0;
    unsigned long long waitNs = 0;
    schedstat >> runNs >> waitNs;
    return static_cast<double>(waitNs) / 1e6;
}

struct CRingTimes {
    double m_dToLogLine = 0;
    double m_dToMinipop = 0;
    double m_dWaitedForCpu = 0;  // the client's main thread, from the ring to the minipop
};

// One ring of 201 from a caller id not used before; the minipop it shows is closed with a
// right click and the call hung up before the next.
CRingTimes Ring(CDesktopScene& scene, CLogTail& log, pid_t client, int number) {
    const std::string caller = std::to_string(5550000 + number);
    scene.Watch().Drain();
    log.SkipToEnd();
    std::optional<Clock::time_point> logged;
    std::optional<CMappedWindow> minipop;
    const double waitedBefore = WaitedForCpuMs(client);
    const Clock::time_point rung = Clock::now();
    scene.Server().Command("ring 201 " + caller + " ticket=" + std::to_string(number));
    // One thread waits for both, so that each is seen as soon as this thread wakes.
    const Clock::time_point deadline = rung + kBound;
    while (!(logged && minipop) && Clock::now() < deadline) {
        if (!minipop) {
            minipop = scene.Watch().PendingMap(IsMinipop);
        }
        if (!logged && log.Holds(caller)) {
            logged = Clock::now();
        }
        if (!(logged && minipop)) {
            pollfd both[] = {{scene.Watch().ConnectionFd(), POLLIN, 0}, {log.Fd(), POLLIN, 0}};
            ::poll(both, 2, 100);
        }
    }
    if (!minipop || !logged) {
        throw std::runtime_error("ring " + caller + ": no minipop or no log line");
    }
    const double waited = WaitedForCpuMs(client) - waitedBefore;
    const std::string ringing = scene.Server().WaitForLine("ringing conn ");
    const std::string conn = test::CServerProcess::Match(ringing, R"(^ringing conn (\d+))")[1];

    CXWindow window;
    window.m_strId = std::to_string(minipop->m_nId);
    window.m_nWidth = minipop->m_nWidth;
    window.m_nHeight = minipop->m_nHeight;
    CXvfbDisplay::Click(window, 3);  // dismissed without a pop
    if (!scene.Watch().WaitForGone(minipop->m_nId, kBound)) {
        throw std::runtime_error("the minipop stayed after a right click");
    }
    scene.Server().Command("hangup " + conn);
    scene.Server().WaitForLine("hung up");
    // The call's end is handled before the next ring, so that no ring waits behind it.
    if (!scene.WaitForLog("call dtor, callid: " + std::to_string(number + 1) + ",")) {
        throw std::runtime_error("the client did not end the call of " + caller);
    }
    return {Milliseconds(*logged - rung), Milliseconds(minipop->m_seen - rung), waited};
}

// One window of the bare Qt program's, made as the minipop's: the time from the line asking
// for it to its map; it is destroyed before the next.
double BareFrame(CDesktopScene& scene, test::CHelperProcess& bare) {
    scene.Watch().Drain();
    const Clock::time_point asked = Clock::now();
    bare.Process().WriteLine("");
    const std::optional<CMappedWindow> frame = scene.Watch().WaitForMap(IsMinipop, kBound);
    if (!frame) {
        throw std::runtime_error("the bare Qt program showed no frame");
    }
    bare.Process().WriteLine("");
    if (!scene.Watch().WaitForGone(frame->m_nId, kBound)) {
        throw std::runtime_error("the bare Qt program kept its frame");
    }
    return Milliseconds(frame->m_seen - asked);
}

int Run(int rings, bool withTray) {
    CDesktopScene scene(withTray, "poptype=1\r\n");
    test::CHelperProcess client({KOVA_CLIENT_PATH});
    if (!scene.WaitForLog("Device list received")) {
        throw std::runtime_error("the client did not connect");
    }
    scene.Register();
    CLogTail log(GetLogFilePath());
    test::CHelperProcess bare({KOVA_BARE_QT_PATH, "--frames"});
    const pid_t clientPid = client.Process().Pid();
    // Not counted: the first window of each is the first of its kind.
    Ring(scene, log, clientPid, 0);
    BareFrame(scene, bare);
    std::vector<double> toLog;
    std::vector<double> toMinipop;
    std::vector<double> afterLog;
    std::vector<double> waitedForCpu;
    std::vector<double> bareFrames;
    for (int number = 1; number <= rings; ++number) {
        const CRingTimes times = Ring(scene, log, clientPid, number);
        toLog.push_back(times.m_dToLogLine);
        toMinipop.push_back(times.m_dToMinipop);
        afterLog.push_back(times.m_dToMinipop - times.m_dToLogLine);
        waitedForCpu.push_back(times.m_dWaitedForCpu);
        bareFrames.push_back(BareFrame(scene, bare));
    }
    std::vector<double> watchDelay;
    for (int run = 0; run < rings; ++run) {
        watchDelay.push_back(Milliseconds(scene.Watch().OwnMapDelay()));
    }

    std::printf("Ring to minipop shown, %d rings, Xvfb %s\n", rings,
                withTray ? "with a tray panel" : "without a tray");
    PrintHeader("ms");
    PrintRow("ring to minipop mapped", Summarise(toMinipop));
    PrintRow("baseline: ring to the event logged", Summarise(toLog));
    PrintRow("minipop mapped after the log line", Summarise(afterLog));
    PrintRow("client's main thread waiting a CPU", Summarise(waitedForCpu));
    PrintRow("baseline: bare Qt, the same window", Summarise(bareFrames));
    PrintRow("the watch's own delay (X map)", Summarise(watchDelay));
    std::printf("goal: the minipop within 2 ms of the event's arrival (the row above the last)\n");
    return 0;
}

}  // namespace
}  // namespace kova::bench

int main(int argc, char** argv) {
    try {
        const bool withTray = !(argc > 2 && std::string(argv[2]) == "--no-tray");
        return kova::bench::Run(kova::bench::CountArgument(argc, argv, 30), withTray);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "desktop_minipop_bench: %s\n", error.what());
        return 1;
    }
}
