// Ring to minipop shown: kova4remedy with the Minipop pop type and extension 201 registered
// from the tray; kova-server rings 201 and the time runs from that command to the X server
// mapping the 120 by 100 minipop. Beside it, in the same rings, the link's own latency: from
// the same command to the client's diagnostic log holding the event's line (full logging),
// seen through inotify; and the map watch's own delay.
//   desktop_minipop_bench [rings, default 30]
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop_bench_scene.h"
#include "foundation/data_folder.h"
#include "foundation/unique_fd.h"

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
    }
    // When text first stood in what was written after the last SkipToEnd.
    std::optional<Clock::time_point> WaitForText(const std::string& text,
                                                 std::chrono::milliseconds bound) {
        const Clock::time_point deadline = Clock::now() + bound;
        std::string fresh;
        for (;;) {
            fresh += ReadNew();
            if (fresh.find(text) != std::string::npos) {
                return Clock::now();
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                return std::nullopt;
            }
            pollfd watch{m_fd.Get(), POLLIN, 0};
            ::poll(&watch, 1, static_cast<int>(left.count()) + 1);
            char events[4096];
            while (::read(m_fd.Get(), events, sizeof events) > 0) {
            }
        }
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
};

bool IsMinipop(const CMappedWindow& window) {
    return window.m_nWidth == 120 && window.m_nHeight == 100;
}

struct CRingTimes {
    double m_dToLogLine = 0;
    double m_dToMinipop = 0;
};

// One ring of 201 from a caller id not used before; the minipop it shows is closed with a
// right click and the call hung up before the next.
CRingTimes Ring(CDesktopScene& scene, CLogTail& log, int number) {
    const std::string caller = std::to_string(5550000 + number);
    scene.Watch().Drain();
    log.SkipToEnd();
    std::optional<Clock::time_point> logged;
    // Waiting before the ring, so that its start takes nothing from the figure.
    std::thread logWatch([&] { logged = log.WaitForText(caller, kBound); });
    const Clock::time_point rung = Clock::now();
    scene.Server().Command("ring 201 " + caller + " ticket=" + std::to_string(number));
    const std::optional<CMappedWindow> minipop = scene.Watch().WaitForMap(IsMinipop, kBound);
    logWatch.join();
    if (!minipop || !logged) {
        throw std::runtime_error("ring " + caller + ": no minipop or no log line");
    }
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
    return {Milliseconds(*logged - rung), Milliseconds(minipop->m_seen - rung)};
}

int Run(int rings) {
    CDesktopScene scene(true, "poptype=1\r\n");
    test::CHelperProcess client({KOVA_CLIENT_PATH});
    if (!scene.WaitForLog("Device list received")) {
        throw std::runtime_error("the client did not connect");
    }
    scene.RegisterFromTray();
    CLogTail log(GetLogFilePath());
    Ring(scene, log, 0);  // not counted: the first minipop window is the first of its kind
    std::vector<double> toLog;
    std::vector<double> toMinipop;
    std::vector<double> afterLog;
    for (int number = 1; number <= rings; ++number) {
        const CRingTimes times = Ring(scene, log, number);
        toLog.push_back(times.m_dToLogLine);
        toMinipop.push_back(times.m_dToMinipop);
        afterLog.push_back(times.m_dToMinipop - times.m_dToLogLine);
    }
    std::vector<double> watchDelay;
    for (int run = 0; run < rings; ++run) {
        watchDelay.push_back(Milliseconds(scene.Watch().OwnMapDelay()));
    }

    std::printf("Ring to minipop shown, %d rings, Xvfb with a tray panel\n", rings);
    PrintHeader("ms");
    PrintRow("ring to minipop mapped", Summarise(toMinipop));
    PrintRow("baseline: ring to the event logged", Summarise(toLog));
    PrintRow("minipop mapped after the log line", Summarise(afterLog));
    PrintRow("the watch's own delay (X map)", Summarise(watchDelay));
    std::printf("goal: the minipop within 2 ms of the event's arrival (the row above the last)\n");
    return 0;
}

}  // namespace
}  // namespace kova::bench

int main(int argc, char** argv) {
    try {
        return kova::bench::Run(kova::bench::CountArgument(argc, argv, 30));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "desktop_minipop_bench: %s\n", error.what());
        return 1;
    }
}
