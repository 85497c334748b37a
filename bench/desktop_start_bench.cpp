// Start-up of the client beside its baselines, all in one run, taking turns:
// - kova-server: exec to "listening" on its standard output (a program of the tree that loads
//   no more than the C++ library);
// - kova4remedy --headless: exec to the server's "client <n> connected";
// - a bare Qt Widgets program showing one QMainWindow: exec to the window mapped;
// - kova4remedy on a desktop without a system tray (where it shows its main window at start,
//   once connected to kova-server): exec to the X server mapping "Kova for Remedy".
//   desktop_start_bench [starts of each, default 20]
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "desktop_bench_scene.h"

namespace kova::bench {
namespace {

constexpr const char* kBareTitle = "Bare Qt Window";
constexpr const char* kClientTitle = "Kova for Remedy";

// One start of program: the time from exec to its window titled title mapped. The program is
// ended (SIGTERM) and waited for before the next start.
double StartToMapped(CMapWatch& watch, const std::vector<std::string>& argv,
                     const std::string& title) {
    watch.Drain();
    const Clock::time_point started = Clock::now();
    test::CHelperProcess process(argv);
    const std::optional<CMappedWindow> window = watch.WaitForMap(
        [&](const CMappedWindow& each) { return each.m_strName == title; }, kBound);
    if (!window) {
        throw std::runtime_error(argv[0] + ": no window \"" + title + "\" mapped");
    }
    return Milliseconds(window->m_seen - started);
}

// One start of kova-server: exec to its "listening" line read.
double ServerStartToListening() {
    const Clock::time_point started = Clock::now();
    const test::CServerProcess server(std::vector<std::string>{});
    return Milliseconds(Clock::now() - started);
}

// The clients the scene's server has seen connect, numbered as it numbers them.
class CClientStarts {
  public:
    explicit CClientStarts(CDesktopScene& scene) : m_scene(scene) {}

    double Desktop() {
        const double ms = StartToMapped(m_scene.Watch(), {KOVA_CLIENT_PATH}, kClientTitle);
        Connected();
        return ms;
    }

    // exec to the server's line of the connection read.
    double Headless() {
        const Clock::time_point started = Clock::now();
        test::CHelperProcess process({KOVA_CLIENT_PATH, "--headless"});
        Connected();
        return Milliseconds(Clock::now() - started);
    }

  private:
    void Connected() {
        ++m_nClients;
        m_scene.Server().WaitForLine("client " + std::to_string(m_nClients) + " connected");
    }

    CDesktopScene& m_scene;
    int m_nClients = 0;
};

double LoadAverage() {
    double loads[1] = {0};
    return getloadavg(loads, 1) == 1 ? loads[0] : -1;
}

int Run(int starts) {
    CDesktopScene scene(false, std::string());
    CClientStarts clients(scene);
    const std::vector<std::string> bareQt = {KOVA_BARE_QT_PATH, kBareTitle};
    std::vector<double> server;
    std::vector<double> headless;
    std::vector<double> bare;
    std::vector<double> desktop;
    // One start of each first, not counted: the disk cache and the X server warm up.
    ServerStartToListening();
    clients.Headless();
    StartToMapped(scene.Watch(), bareQt, kBareTitle);
    clients.Desktop();
    const double loadBefore = LoadAverage();
    for (int run = 0; run < starts; ++run) {
        server.push_back(ServerStartToListening());
        headless.push_back(clients.Headless());
        bare.push_back(StartToMapped(scene.Watch(), bareQt, kBareTitle));
        desktop.push_back(clients.Desktop());
    }
    std::vector<double> watchDelay;
    for (int run = 0; run < starts; ++run) {
        watchDelay.push_back(Milliseconds(scene.Watch().OwnMapDelay()));
    }
    if (scene.Log().find("the main window is shown instead") == std::string::npos) {
        throw std::runtime_error("the client did not take the desktop to have no tray");
    }

    std::printf(
        "Start-up, %d starts of each taking turns, Xvfb without a tray, load average "
        "%.2f before, %.2f after\n",
        starts, loadBefore, LoadAverage());
    PrintHeader("ms");
    const CSummary serverSummary = Summarise(server);
    const CSummary headlessSummary = Summarise(headless);
    const CSummary bareSummary = Summarise(bare);
    const CSummary desktopSummary = Summarise(desktop);
    PrintRow("baseline: kova-server, listening", serverSummary);
    PrintRow("kova4remedy --headless, connected", headlessSummary);
    PrintRow("baseline: bare Qt, window mapped", bareSummary);
    PrintRow("kova4remedy, connected and mapped", desktopSummary);
    PrintRow("the watch's own delay (X map)", Summarise(watchDelay));
    std::printf("median ratio kova4remedy --headless / kova-server: %.2f (goal: at most 2.00)\n",
                headlessSummary.m_dMedian / serverSummary.m_dMedian);
    std::printf("median ratio kova4remedy / bare Qt: %.2f (goal: at most 1.15)\n",
                desktopSummary.m_dMedian / bareSummary.m_dMedian);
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
