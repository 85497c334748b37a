// The web pop's speed end to end: from a ring the server sends to the last field written and
// read back in the form page in headless Chromium. The first ring starts the browser, so it is
// reported on its own (cold) beside the median of the later ones (warm). The baseline is the
// form page's three loads (the login servlet, the form, its reload) in a warm Chromium alone,
// driven over its pipe without the client, beside the same three loads during the warm pops.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "adapters/chromium/chromium_browser.h"
#include "adapters/chromium/devtools_client.h"
#include "foundation/data_folder.h"
#include "integration/client_process.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"
#include "tools/server_process.h"
#include "tools/webtier_process.h"

namespace kova {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWarmRings = 9;
constexpr int kAloneRuns = 5;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct CRingTimes {
    Clock::duration m_toWritten;  // the ring to the last field written
    Clock::duration m_pageLoads;  // the login request to the form's last load
};

nlohmann::json Call(CDevToolsClient& devtools, const std::string& method,
                    const nlohmann::json& params, const std::string& session = {}) {
    CDevToolsResult result = devtools.Call(method, params, session, std::chrono::seconds(10));
    if (!result.Ok()) {
        throw std::runtime_error(method + ": " + result.m_strError);
    }
    return result.m_result;
}

// The session of a new tab.
std::string OpenTab(CDevToolsClient& devtools) {
    const nlohmann::json tab = Call(devtools, "Target.createTarget", {{"url", "about:blank"}});
    return Call(devtools, "Target.attachToTarget",
                {{"targetId", tab["targetId"]}, {"flatten", true}})["sessionId"];
}

// kova-webtier, kova-server with a Thin configuration pointing at it, and the client with
// extension 201 registered, for the whole run.
class CWebPopScene {
  public:
    CWebPopScene() : m_webTier(std::vector<std::string>{"--guest"}) {
        test::WriteFile(m_env.Root() + "/server.conf",
                        "[devices]\n201 = 5001\n[CustomSettings]\nEntries2 = RemedyServer=remedy1,"
                        "Form=HPD:Case Log,WebServer=127.0.0.1:" +
                            std::to_string(m_webTier.Port()) +
                            ",Context=arsys,callerid=536870915,userdata=536870920,"
                            "popformopenmode=1,alertcallerid=1,alertuserdata=1,\n");
        m_server.emplace(std::vector<std::string>{"--config", m_env.Root() + "/server.conf"});
        test::WriteClientSettings(m_env, m_server->Port(), "ClientType=1\r\n");
        m_client.emplace(std::vector<std::string>{"--headless", "--browser-headless"});
        m_server->WaitForLine("client 1 connected");
        // Without the device list the extension dialog has nothing to select.
        if (!test::WaitFor(
                [] {
                    return test::ReadFile(GetLogFilePath()).find("Device list received") !=
                           std::string::npos;
                },
                test::kClientBound)) {
            throw std::runtime_error("no device list");
        }
        m_client->Send("Select Extension");
        m_server->WaitForLine("client 1 registered 201");
    }

    CRingTimes Ring(int number) {
        const std::string userData = "ud" + std::to_string(number);
        const Clock::time_point rung = Clock::now();
        m_server->Command("ring 201 5551234 " + userData);
        m_webTier.WaitForLine("login ");
        const Clock::time_point login = Clock::now();
        m_webTier.WaitForLine("load 2 of ");
        const Clock::time_point lastLoad = Clock::now();
        m_webTier.WaitForLine("written 536870920 " + userData);
        const Clock::time_point written = Clock::now();
        m_server->Command("hangup last");
        m_server->WaitForLine("hung up");
        return {written - rung, lastLoad - login};
    }

    // Chromium alone, driven over its pipe as the pop drives it but without the client,
    // navigating its tab to the login servlet's URL: for each run, the login request to the
    // form's last load, as the web tier sees them. A first navigation warms the browser up.
    std::vector<double> LoadAlone(int runs) {
        CBrowserLaunch launch;
        launch.m_strProfileFolder = m_env.Root() + "/alone";
        launch.m_bHeadless = true;
        CBrowserConnection browser = StartChromium(launch);
        CDevToolsClient devtools(std::move(browser.m_fromBrowser), std::move(browser.m_toBrowser),
                                 {[](CDevToolsEvent) {}, [] {}});
        const std::string session = OpenTab(devtools);
        const std::string url = "http://127.0.0.1:" + std::to_string(m_webTier.Port()) +
                                "/arsys/servlet/ViewFormServlet?form=HPD%3ACase+Log"
                                "&server=remedy1&mode=Submit&username=&pwd=";
        std::vector<double> times;
        for (int run = 0; run <= runs; ++run) {
            Call(devtools, "Page.navigate", {{"url", url}}, session);
            m_webTier.WaitForLine("login ");
            const Clock::time_point login = Clock::now();
            m_webTier.WaitForLine("load 2 of ");
            if (run > 0) {
                times.push_back(Milliseconds(Clock::now() - login));
            }
        }
        devtools.CloseCommands();
        browser.m_process->WaitExit(std::chrono::seconds(10));
        return times;
    }

  private:
    test::TempEnvironment m_env;
    test::CWebTierProcess m_webTier;
    std::optional<test::CServerProcess> m_server;
    std::optional<test::CClientProcess> m_client;
};

void BM_RingToLastFieldWritten(benchmark::State& state) {
    CWebPopScene scene;
    for (auto _ : state) {
        const CRingTimes cold = scene.Ring(0);
        std::vector<double> warm;
        std::vector<double> warmLoads;
        for (int ring = 1; ring <= kWarmRings; ++ring) {
            const CRingTimes times = scene.Ring(ring);
            warm.push_back(Milliseconds(times.m_toWritten));
            warmLoads.push_back(Milliseconds(times.m_pageLoads));
        }
        const std::vector<double> alone = scene.LoadAlone(kAloneRuns);
        const double warmMedian = Median(warm);
        state.SetIterationTime(warmMedian / 1000);
        state.counters["cold_first_pop_ms"] = Milliseconds(cold.m_toWritten);
        state.counters["warm_median_ms"] = warmMedian;
        state.counters["warm_min_ms"] = *std::min_element(warm.begin(), warm.end());
        state.counters["warm_max_ms"] = *std::max_element(warm.begin(), warm.end());
        state.counters["pop_page_loads_ms"] = Median(warmLoads);
        state.counters["alone_page_loads_ms"] = Median(alone);
    }
}
// One iteration: a cold ring, the warm rings and the runs of Chromium alone; the time shown is
// the warm median.
BENCHMARK(BM_RingToLastFieldWritten)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace kova

BENCHMARK_MAIN();
