// Idle: kova4remedy connected to kova-server with extension 201 registered from the tray and
// no calls, beside a bare Qt Widgets program idle on the same display over the same time; the
// CPU time each spent (user + system, from /proc/<pid>/stat), their context switches (how
// often their threads woke) and their memory (VmRSS, VmHWM) at the start and the end.
//   desktop_idle_bench [seconds, default 60]
#include <cstdio>
#include <exception>
#include <string>
#include <thread>

#include "desktop_bench_scene.h"

namespace kova::bench {
namespace {

void PrintUsage(const char* label, const CProcessUsage& start, const CProcessUsage& end,
                double seconds) {
    const double cpu = end.m_dCpuSeconds - start.m_dCpuSeconds;
    const CThreadUsage threads = ThreadsBetween(start, end);
    const double run = threads.m_dRunSeconds;
    const double wakes = static_cast<double>(threads.m_nContextSwitches) / seconds;
    std::printf("%-30s %9.2f %9.4f %8.4f %9.1f %8ld %8ld %8ld %8ld\n", label, cpu, run,
                100.0 * run / seconds, wakes, start.m_nRssKiB, end.m_nRssKiB, start.m_nHwmKiB,
                end.m_nHwmKiB);
}

int Run(int seconds) {
    CDesktopScene scene(true, std::string());
    test::CHelperProcess client({KOVA_CLIENT_PATH});
    if (!scene.WaitForLog("Device list received")) {
        throw std::runtime_error("the client did not connect");
    }
    scene.Register();
    test::CHelperProcess bare({KOVA_BARE_QT_PATH, "Bare Qt Window"});
    if (!scene.Watch().WaitForMap(
            [](const CMappedWindow& window) { return window.m_strName == "Bare Qt Window"; },
            kBound)) {
        throw std::runtime_error("the bare Qt program showed no window");
    }
    const pid_t clientPid = client.Process().Pid();
    const pid_t barePid = bare.Process().Pid();
    const CProcessUsage clientStart = ReadUsage(clientPid);
    const CProcessUsage bareStart = ReadUsage(barePid);
    const Clock::time_point start = Clock::now();
    // Idling is what is measured: nothing to wait for but the time.
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const CProcessUsage clientEnd = ReadUsage(clientPid);
    const CProcessUsage bareEnd = ReadUsage(barePid);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    std::printf(
        "Idle for %.1f s, side by side on Xvfb with a tray panel (client: connected, "
        "201 registered, no calls)\n",
        elapsed);
    // The ticks of /proc/<pid>/stat count in hundredths of a second; the scheduler's run time
    // of each thread (schedstat) in nanoseconds gives the percentage.
    std::printf("%-30s %9s %9s %8s %9s %8s %8s %8s %8s\n", "", "stat s", "run s", "cpu %",
                "wakes/s", "RSS KiB", "at end", "HWM KiB", "at end");
    PrintUsage("kova4remedy", clientStart, clientEnd, elapsed);
    PrintUsage("baseline: bare Qt QMainWindow", bareStart, bareEnd, elapsed);
    std::printf("goal: the client's idle CPU under 0.1 %%\n");
    return 0;
}

}  // namespace
}  // namespace kova::bench

int main(int argc, char** argv) {
    try {
        return kova::bench::Run(kova::bench::CountArgument(argc, argv, 60));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "desktop_idle_bench: %s\n", error.what());
        return 1;
    }
}
