// A clicked telephone link to its dial on the wire, with the instance running: a headless
// kova4remedy registered at kova-server, and `kova4remedy tel:<n>` started again and again,
// from exec to the server reading the MakeCall request. Baseline in the same run: exec to exit
// of `kova4remedy --version`, the program's start and end alone.
//   dial_link_bench [links, default 21]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/data_folder.h"
#include "integration/client_process.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"
#include "tools/server_process.h"

namespace kova {
namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void PrintRow(const char* label, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("%-40s median %7.2f  min %7.2f  max %7.2f\n", label, Median(values), values.front(),
                values.back());
}

// exec of args to the program's exit, which must be 0.
Clock::duration ExecToExit(const std::vector<std::string>& args) {
    const Clock::time_point started = Clock::now();
    test::CClientProcess process(args);
    if (process.WaitExit() != std::optional<int>(0)) {
        throw std::runtime_error("kova4remedy " + args.front() +
                                 " did not end with 0: " + process.Err().Text());
    }
    return Clock::now() - started;
}

int Run(int links) {
    test::TempEnvironment env;
    env.Set("DISPLAY", std::nullopt);
    env.Set("WAYLAND_DISPLAY", std::nullopt);
    test::WriteFile(env.Root() + "/server.conf", "[devices]\n201 = 5001\n");
    test::CServerProcess server({"--verbose", "--config", env.Root() + "/server.conf"});
    test::WriteClientSettings(env, server.Port());
    test::CClientProcess running({"--headless"});
    server.WaitForLine("client 1 connected");
    if (!test::WaitFor(
            [] {
                return test::ReadFile(GetLogFilePath()).find("Device list received") !=
                       std::string::npos;
            },
            test::kClientBound)) {
        throw std::runtime_error("the running instance did not connect");
    }
    running.Send("Select Extension");
    server.WaitForLine("client 1 registered 201");

    std::vector<double> toWire;
    std::vector<double> baseline;
    // One of each first, not counted: the disk cache warms up.
    ExecToExit({"--version"});
    for (int run = 0; run <= links; ++run) {
        const std::string number = std::to_string(5550100 + run);
        const Clock::time_point opened = Clock::now();
        test::CClientProcess link({"tel:" + number});
        const std::string frame = server.WaitForErrorLine("client 1 <- RequestMakeCall");
        const Clock::duration took = Clock::now() - opened;
        if (frame.find("[201, " + number + "]") == std::string::npos) {
            throw std::runtime_error("an unexpected dial: " + frame);
        }
        if (link.WaitExit() != std::optional<int>(0)) {
            throw std::runtime_error("the link's process did not end with 0");
        }
        // The running softphone now reads "&Hangup"; the next link dials all the same.
        if (run > 0) {
            toWire.push_back(Milliseconds(took));
            baseline.push_back(Milliseconds(ExecToExit({"--version"})));
        }
    }
    std::printf("Link opened to MakeCall at the server, instance running, %d links\n", links);
    PrintRow("kova4remedy tel:<n> exec -> request (ms)", toWire);
    PrintRow("baseline: kova4remedy --version (ms)", baseline);
    std::printf("median ratio link / --version: %.2f (goal: link under 100 ms)\n",
                Median(toWire) / Median(baseline));
    running.Send("Exit");
    running.WaitExit();
    return 0;
}

}  // namespace
}  // namespace kova

int main(int argc, char** argv) {
    try {
        const int links = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
        return kova::Run(links);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "dial_link_bench: %s\n", error.what());
        return 1;
    }
}
