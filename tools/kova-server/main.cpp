// kova-server's entry point: options, configuration, signals, then the poll loop.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "command_source.h"
#include "platform/posix/unique_fd.h"
#include "server_config.h"
#include "server_core.h"
#include "server_loop.h"
#include "server_options.h"

namespace {

// The write end of the pipe that wakes the loop; the signal handler needs it as a global.
int g_wakeWriteFd = -1;

void OnStopSignal(int) {
    // Runs in signal context, so it does no more than write one byte, a call that is
    // async-signal-safe.
    if (g_wakeWriteFd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(g_wakeWriteFd, &byte, 1);
    }
}

bool InstallSignals(std::string& error) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    // With SIGPIPE ignored, writing to a connection the peer has closed returns an error instead
    // of ending the process.
    if (::sigaction(SIGPIPE, &ignore, nullptr) != 0 || ::sigaction(SIGINT, &stop, nullptr) != 0 ||
        ::sigaction(SIGTERM, &stop, nullptr) != 0) {
        error = "cannot install signal handlers";
        return false;
    }
    return true;
}

}  // namespace

// Returns 0 after help, 2 for bad options, configuration or script, 1 when the pipe, signals or
// listening fail, and otherwise what Run returns.
int main(int argc, char** argv) {
    using namespace kova;
    CServerOptions options;
    std::string error;
    if (!ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        PrintError("kova-server: " + error + " (see --help)");
        return 2;
    }
    if (options.m_bHelp) {
        std::fputs(ServerHelp().c_str(), stdout);
        return 0;
    }
    CServerConfig config;
    if (!options.m_strConfig.empty() && !LoadServerConfig(options.m_strConfig, config, error)) {
        PrintError("kova-server: " + error);
        return 2;
    }
    std::string script;
    if (!options.m_strScript.empty()) {
        // The whole script is read before anything listens, so an unreadable one stops the start
        // early.
        std::ifstream file(options.m_strScript, std::ios::binary);
        if (!file) {
            PrintError("kova-server: cannot read " + options.m_strScript);
            return 2;
        }
        std::ostringstream content;
        content << file.rdbuf();
        script = content.str();
    }

    int pipeFds[2];
    // Non-blocking, so a signal handler can't hang on a full pipe; a full pipe already holds bytes
    // that wake the loop.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0 || !InstallSignals(error)) {
        PrintError("kova-server: cannot set up signal handling");
        return 1;
    }
    const CUniqueFd wakeRead(pipeFds[0]);
    const CUniqueFd wakeWrite(pipeFds[1]);
    g_wakeWriteFd = wakeWrite.Get();

    CServerCore core(config);
    // Locals are destroyed in reverse order, so the loop goes before the core and the pipe ends
    // declared above it.
    CServerLoop loop(core, options.m_bVerbose, wakeRead.Get());
    // A listen address or port from the options wins over the configuration's value.
    if (!loop.Listen(options.m_listen.value_or(config.m_strListen),
                     options.m_port.value_or(config.m_nPort), error)) {
        PrintError("kova-server: " + error);
        return 1;
    }
    if (!options.m_strScript.empty()) {
        auto source = std::make_unique<CCommandSource>();
        source->AddText(script.data(), script.size());
        // The script's text is complete at this point, so the source is finished at once and is
        // added with -1 in place of a descriptor.
        source->Finish();
        loop.AddSource(std::move(source), -1);
    }
    if (options.m_bReadStdin) {
        loop.AddSource(std::make_unique<CCommandSource>(), STDIN_FILENO);
    }
    PrintLine("kova-server listening on " + loop.ListenText());
    const int status = loop.Run();
    // Cleared before wakeWrite closes on return, so a late signal can't write to a closed or
    // reused descriptor.
    g_wakeWriteFd = -1;
    return status;
}
