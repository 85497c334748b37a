// RunClient: the start-up order of the program, and the one session of the main window with
// the link engine created before it and shut down after the main loop.
#include "shell/client_main.h"

#include <iostream>

#include "foundation/catcher.h"
#include "foundation/data_folder.h"
#include "foundation/diagnostic_log.h"
#include "foundation/ini_file.h"
#include "foundation/settings_keys.h"
#include "link/early_connection.h"
#include "link/event_select.h"
#include "platform/system_facts.h"
#include "shell/client_root.h"
#include "shell/crash_report.h"
#include "shell/dial_handover.h"
#include "shell/instance_lock.h"
#include "shell/startup_banner.h"
#include "shell/version_table.h"

namespace kova {
namespace {

std::string VersionText() {
    return GetVersionString(std::string(), "ProductName") + " version " +
           GetVersionString(std::string(), "FileVersion");
}

// A later start with a link: the running instance dials it; this one ends at once.
int HandOverToRunningInstance(const std::string& number) {
    std::string failure;
    if (!HandOverDial(number, failure)) {
        std::cerr << "kova4remedy: the number could not be handed to the instance that runs: "
                  << failure << '\n'
                  << std::flush;
        return 1;
    }
    return 0;
}

// The handshake with the server named in the settings, begun before the front end starts (a
// desktop toolkit takes tens of milliseconds); the start-up sequence's Connect takes it over.
CEarlyConnection BeginEarlyConnection() {
    const CIniFile ini;
    const std::string server = ReadSetting(ini, kServerSetting);
    if (server.empty()) {
        return CEarlyConnection();
    }
    return CEarlyConnection::Begin(server, ReadSetting(ini, kPortSetting), CDeadPeerBounds{});
}

// dialNumber: a link's number to dial once started; guarded: this process holds the instance
// guard, and so hears later starts' links.
int RunSession(const CClientFrontEnd& frontEnd, bool simulator, const std::string& dialNumber,
               bool guarded) {
    CEarlyConnection early = BeginEarlyConnection();
    std::unique_ptr<IClientSession> session = frontEnd.m_create();
    if (!session) {
        return 0;  // as when the main window cannot be created
    }
    const CFrontEndPorts ports = session->Ports();
    IMainLoop& loop = ports.m_mainLoop;
    CEventSelect engine(loop);
    engine.OfferEarlyConnection(std::move(early));
    CClientRoot root(engine, ports, simulator);
    CMainDlg& mainWindow = root.MainWindow();
    // The start-up sequence is the loop's first task, ahead of anything the front end hands
    // in, and runs inside the loop: its boxes and dialogs then let posted work through, a
    // session end among it, as every later box does.
    loop.Post([&mainWindow, dialNumber] {
        mainWindow.OnInitDialog();
        if (!dialNumber.empty()) {
            mainWindow.DialWhenRegistered(dialNumber);
        }
    });
    if (!session->Start(mainWindow, engine)) {
        AppendLog("RunClient. The front end could not deliver commands");
    }
    CDialHandover handover(
        loop, [&mainWindow](const std::string& number) { mainWindow.DialDestination(number); });
    if (guarded) {
        handover.Start();
    }
    const int exitCode = loop.Run();
    handover.Stop();
    root.CommandQueue().StopCommandQueue();
    session->Stop();
    // No message may reach the main window once it is gone.
    engine.Shutdown();
    return exitCode;
}

}  // namespace

int RunClient(const CCommandLine& commandLine, const std::string& usage,
              const std::function<CClientFrontEnd()>& pickFrontEnd) {
    // A reader of our output or of a FIFO we write that goes away must not end the client: the
    // write fails instead, and the writer says so.
    IgnoreBrokenPipes();
    if (!commandLine.m_strError.empty()) {
        std::cerr << "kova4remedy: " << commandLine.m_strError << '\n' << std::flush;
        return 2;
    }
    if (commandLine.m_info == InfoOption::Help) {
        std::cout << usage << std::flush;
        return 0;
    }
    if (commandLine.m_info == InfoOption::Version) {
        std::cout << VersionText() << '\n' << std::flush;
        return 0;
    }
    // A second instance ends here, before anything is written anywhere; one with a link to
    // dial hands it over first, with or without a display.
    CInstanceLock instance;
    if (!commandLine.m_strDialNumber.empty() &&
        instance.Acquire() == CInstanceLock::Result::HeldElsewhere) {
        return HandOverToRunningInstance(commandLine.m_strDialNumber);
    }
    const CClientFrontEnd frontEnd = pickFrontEnd();
    if (!frontEnd.m_create) {
        std::cerr << "kova4remedy: " << frontEnd.m_strAbsent << '\n' << std::flush;
        return 2;
    }
    const CInstanceLock::Result guard = instance.Acquire();
    if (guard == CInstanceLock::Result::HeldElsewhere) {
        return 1;
    }

    std::string folder;
    GetDataFolder(folder);
    InstallCrashHandler();
    WriteStartupBanner();
    if (guard == CInstanceLock::Result::Unavailable) {
        AppendLog("RunClient. Running without the single-instance guard: " + instance.Failure());
    }
    if (!instance.RemovedLink().empty()) {
        AppendLog("RunClient. The single-instance lock file was a symbolic link, removed: " +
                  instance.RemovedLink());
    }

    int exitCode = 0;
    RunLoggingFailures("RunClient", [&] {
        exitCode = RunSession(frontEnd, commandLine.m_bSimulator, commandLine.m_strDialNumber,
                              guard == CInstanceLock::Result::Taken);
    });
    return exitCode;
}

}  // namespace kova
