// The web pop's speed end to end: from a ring the server sends to the last field written and
// read back in the form page in headless Chromium, beside the page's own load time in the
// same run (one load of the form page's top document, as the web tier serves them).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "integration/client_process.h"
#include "support/temp_environment.h"
#include "tools/server_process.h"
#include "tools/webtier_process.h"

namespace kova {
namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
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
        m_client->Send("Select Extension");
        m_server->WaitForLine("client 1 registered 201");
    }

    // One ring: its time to the last field written, and the time between the web tier serving
    // the form page's first and second load.
    std::pair<Clock::duration, Clock::duration> Ring(int number) {
        const std::string userData = "ud" + std::to_string(number);
        const Clock::time_point rung = Clock::now();
        m_server->Command("ring 201 5551234 " + userData);
        m_webTier.WaitForLine("load 1 of ");
        const Clock::time_point firstLoad = Clock::now();
        m_webTier.WaitForLine("load 2 of ");
        const Clock::time_point secondLoad = Clock::now();
        m_webTier.WaitForLine("written 536870920 " + userData);
        const Clock::time_point written = Clock::now();
        m_server->Command("hangup last");
        m_server->WaitForLine("hung up");
        return {written - rung, secondLoad - firstLoad};
    }

  private:
    test::TempEnvironment m_env;
    test::CWebTierProcess m_webTier;
    std::optional<test::CServerProcess> m_server;
    std::optional<test::CClientProcess> m_client;
};

void BM_RingToLastFieldWritten(benchmark::State& state) {
    CWebPopScene scene;
    double pageLoadMs = 0;
    int rings = 0;
    for (auto _ : state) {
        const auto [toWritten, pageLoad] = scene.Ring(++rings);
        state.SetIterationTime(std::chrono::duration<double>(toWritten).count());
        pageLoadMs += Milliseconds(pageLoad);
    }
    state.counters["page_load_ms"] = benchmark::Counter(pageLoadMs / rings);
}
BENCHMARK(BM_RingToLastFieldWritten)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
}  // namespace kova

BENCHMARK_MAIN();
