// CHeadlessConsole: the headless client's commands from standard input, one a line, read on a
// reader thread and carried out on the main thread: the tray menu's items (as the core set
// them on the tray) and a double click on the icon, the main window's controls, and the
// softphone's, the simulator's and the dialogs'.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "adapters/headless/headless_about.h"
#include "adapters/headless/headless_main_window.h"
#include "adapters/headless/headless_minipop.h"
#include "adapters/headless/headless_settings.h"
#include "adapters/headless/headless_simulator.h"
#include "adapters/headless/headless_softphone.h"
#include "adapters/headless/headless_ui.h"
#include "foundation/lifetime_guard.h"
#include "platform/console_input.h"
#include "ports/commands.h"
#include "ports/main_loop.h"
#include "ports/session_ending.h"

namespace kova {

// The windows the phone commands type into and press; m_bSimulator is the "sim" switch,
// without which the simulator commands are refused; without m_pMinipop the minipop commands
// are refused.
struct CHeadlessPhoneWindows {
    CHeadlessSoftphone& m_softphone;
    CHeadlessSimulator& m_simulator;
    bool m_bSimulator = false;
    CHeadlessMinipop* m_pMinipop = nullptr;
    // What "remedy show" writes: the desktop client's open form windows; empty when the front
    // end has no desktop client.
    std::function<std::string()> m_describeDesktopClient = {};
    // The settings dialog and the About box; without them their commands are refused.
    CHeadlessSettings* m_pSettings = nullptr;
    CHeadlessAbout* m_pAbout = nullptr;
    // The dialogs "login" answers in advance; without them it is refused.
    CHeadlessDialogs* m_pLoginDialog = nullptr;
};

class CHeadlessConsole {
  public:
    // Reads input (not closed here; a descriptor or a handle); "help" answers on out, mistakes go
    // to err. The tray's menu items are typed as their text without "&" and a trailing "...".
    // ending, when there is one, is told on the reader thread when an Exit line arrives, before
    // the main thread is handed it, so that what holds the main thread up gives way.
    CHeadlessConsole(IMainLoop& loop, ICommandTarget& target, ISessionEnding* ending,
                     CHeadlessMainWindow& window, const CHeadlessTrayIcon& tray,
                     std::intptr_t input = CStoppableInput::StandardInput(),
                     std::ostream& out = std::cout, std::ostream& err = std::cerr);
    // With the softphone and the simulator; without them their commands are refused.
    CHeadlessConsole(IMainLoop& loop, ICommandTarget& target, ISessionEnding* ending,
                     CHeadlessMainWindow& window, const CHeadlessTrayIcon& tray,
                     const CHeadlessPhoneWindows& phone,
                     std::intptr_t input = CStoppableInput::StandardInput(),
                     std::ostream& out = std::cout, std::ostream& err = std::cerr);
    CHeadlessConsole(const CHeadlessConsole&) = delete;
    CHeadlessConsole& operator=(const CHeadlessConsole&) = delete;
    ~CHeadlessConsole();

    // Starts the reader thread; false (logged) when it could not be started or already runs.
    bool Start();
    // Ends the reader thread and waits for it, also while it waits for input. Lines already
    // handed to the main loop are still carried out when it runs them, unless the console is
    // gone by then.
    void Stop();
    // The input has ended (or failed); the client keeps running.
    bool InputEnded() const { return m_bInputEnded; }

    // Carries out one line. Main thread.
    void Execute(const std::string& line);

    // Every command with what it does, for "help" and --help, with the tray menu's items.
    static std::string HelpText(const std::vector<CMenuItem>& trayMenu);

  private:
    class CCommands;
    // The reader thread: true when the input ended or failed, false when Stop ended it.
    bool Read(CLifetimeGuard::CWatch alive);

    IMainLoop& m_loop;
    std::unique_ptr<CCommands> m_commands;
    // Lines left in the loop after the console is gone do nothing.
    CLifetimeGuard m_alive;
    // Stop ends the reader's wait through it.
    CStoppableInput m_input;
    std::thread m_reader;
    std::atomic<bool> m_bInputEnded{false};
    ISessionEnding* const m_pEnding;
};

}  // namespace kova
