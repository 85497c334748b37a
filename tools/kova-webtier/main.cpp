// kova-webtier's entry point: options, configuration, then the server until SIGINT or SIGTERM.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "webtier_config.h"
#include "webtier_core.h"
#include "webtier_options.h"
#include "webtier_record.h"
#include "webtier_server.h"

namespace {

// Starts the web tier and keeps the main thread waiting for a stop signal while a second thread
// serves. Options are read first, then the configuration, and the port is bound before the
// listening line is printed. Bad options or configuration give exit status 2, a failed bind or
// server 1.
void PrintLine(std::FILE* stream, const std::string& line) {
    std::fputs((line + "\n").c_str(), stream);
    std::fflush(stream);
}

// The stop signals are taken by sigwait on the main thread, so they are blocked before any
// other thread starts (threads inherit the mask).
sigset_t BlockStopSignals() {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the peer has closed then returns an error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);
    return stopSignals;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kova::webtier;
    CWebTierOptions options;
    std::string error;
    if (!ParseWebTierOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        PrintLine(stderr, "kova-webtier: " + error + " (see --help)");
        return 2;
    }
    if (options.m_bHelp) {
        std::fputs(WebTierHelp().c_str(), stdout);
        return 0;
    }
    CWebTierConfig config;
    if (!options.m_strConfig.empty() && !LoadWebTierConfig(options.m_strConfig, config, error)) {
        PrintLine(stderr, "kova-webtier: " + error);
        return 2;
    }
    // Applied after the file is loaded, so the command line wins.
    options.ApplyTo(config);

    const sigset_t stopSignals = BlockStopSignals();
    CWebTierRecord record([](const std::string& line) { PrintLine(stdout, line); });
    const CWebTierCore core(config, record);
    CWebTierServer server(core);
    const int port = server.Bind(config.m_nPort);
    if (port < 0) {
        PrintLine(stderr,
                  "kova-webtier: cannot listen on 127.0.0.1:" + std::to_string(config.m_nPort));
        return 1;
    }
    PrintLine(stdout, "kova-webtier listening on 127.0.0.1:" + std::to_string(port));

    // Shared with the serving thread without a lock; it is read here only after join.
    bool served = true;
    std::thread serving([&server, &served] {
        served = server.Run();
        if (!served) {
            ::kill(::getpid(), SIGTERM);  // wakes the main thread's wait
        }
    });
    int signalNumber = 0;
    // A blocked signal stays pending, so one sent before this call still ends the wait.
    sigwait(&stopSignals, &signalNumber);
    server.Stop();
    serving.join();
    if (!served) {
        PrintLine(stderr, "kova-webtier: the server stopped");
        return 1;
    }
    return 0;
}
