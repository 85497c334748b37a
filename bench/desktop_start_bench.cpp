// Start to the main window mapped: kova4remedy on a desktop without a system tray (where it
// shows its main window at start, after connecting to kova-server) started again and again,
// from exec to the X server mapping "Kova for Remedy"; beside a bare Qt Widgets program
// showing one QMainWindow, started the same way, the two taking turns.
//   desktop_start_bench [starts of each, default 20]
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "desktop_bench_scene.h"

namespace kova::bench {
namespace {

constexpr const char* kBareTitle = "Bare Qt Window";

// One start of program: the time from exec to its window titled title mapped. The program is
// ended (SIGTERM) and waited for before the next start.
double StartToMapped(CMapWatch& watch, const std::string& program, const std::string& title) {
    watch.Drain();
    const Clock::time_point started = Clock::now();
    test::CHelperProcess process(program == KOVA_CLIENT_PATH
                                     ? std::vector<std::string>{program}
                                     : std::vector<std::string>{program, title});
    const std::optional<CMappedWindow> window = watch.WaitForMap(
        [&](const CMappedWindow& each) { return each.m_strName == title; }, kBound);
    if (!window) {
        throw std::runtime_error(program + ": no window \"" + title + "\" mapped");
    }
    return Milliseconds(window->m_seen - started);
}

int Run(int starts) {
    CDesktopScene scene(false, std::string());
    std::vector<double> client;
    std::vector<double> bare;
    // One start of each first, not counted: the disk cache and the X server warm up.
    StartToMapped(scene.Watch(), KOVA_CLIENT_PATH, "Kova for Remedy");
    StartToMapped(scene.Watch(), KOVA_BARE_QT_PATH, kBareTitle);
    for (int run = 0; run < starts; ++run) {
        client.push_back(StartToMapped(scene.Watch(), KOVA_CLIENT_PATH, "Kova for Remedy"));
        bare.push_back(StartToMapped(scene.Watch(), KOVA_BARE_QT_PATH, kBareTitle));
    }
    std::vector<double> watchDelay;
    for (int run = 0; run < starts; ++run) {
        watchDelay.push_back(Milliseconds(scene.Watch().OwnMapDelay()));
    }
    if (scene.Log().find("the main window is shown instead") == std::string::npos) {
        throw std::runtime_error("the client did not take the desktop to have no tray");
    }

    std::printf("Start to main window mapped, %d starts of each, Xvfb without a tray\n", starts);
    PrintHeader("ms");
    const CSummary clientSummary = Summarise(client);
    const CSummary bareSummary = Summarise(bare);
    PrintRow("kova4remedy (connects first)", clientSummary);
    PrintRow("baseline: bare Qt QMainWindow", bareSummary);
    PrintRow("the watch's own delay (X map)", Summarise(watchDelay));
    std::printf("median ratio kova4remedy / bare Qt: %.2f (goal: at most 1.50)\n",
                clientSummary.m_dMedian / bareSummary.m_dMedian);
    return 0;
}

}  // namespace
}  // namespace kova::bench

int main(int argc, char** argv) {
    try {
        return kova::bench::Run(kova::bench::CountArgument(argc, argv, 20));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "desktop_start_bench: %s\n", error.what());
        return 1;
    }
}
