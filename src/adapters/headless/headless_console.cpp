// The headless console: a reader that hands whole lines to the main loop, and the
// command table that turns each line into a command or a change of the window's controls.
#include "adapters/headless/headless_console.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "adapters/headless/headless_dialog_commands.h"
#include "adapters/headless/headless_minipop_commands.h"
#include "adapters/headless/headless_phone_commands.h"
#include "foundation/ascii_text.h"
#include "foundation/catcher.h"
#include "foundation/diagnostic_log.h"

namespace kova {
namespace {

// What each tray menu item does, for the help; the items themselves are the core's.
struct TrayHelp {
    int m_nCommandId;
    const char* m_szHelp;
};
// Matched by command id in HelpText only. A tray item without a row here can still be typed and
// gets a general help text.
constexpr TrayHelp kTrayHelp[] = {
    {CmdSelectExtension, "select or release the extension"},
    {CmdSoftphone, "open the softphone"},
    {CmdOpen, "show the main window (writes its controls)"},
    {CmdChangeUser, "forget the web client's user name and password"},
    {CmdExit, "release the extension, leave the server and end"},
    {CmdAbout, "the About box"},
};

struct Button {
    const char* m_szName;
    int m_nCommandId;
};
// Press compares these names exactly with what LowerWords returns, so they must be written in
// lower case.
constexpr Button kButtons[] = {
    {"connect", CmdConnect}, {"apply", CmdApply},          {"close", CmdClose},
    {"cancel", CmdCancel},   {"delete log", CmdDeleteLog}, {"settings", CmdSettings},
};

struct OwnCommand {
    const char* m_szUsage;
    const char* m_szHelp;
};
// Help text only: the commands themselves are recognized in CCommands::Execute, so a new command
// needs a change in both places.
constexpr OwnCommand kOwnCommands[] = {
    {"host <text>", "type into \"Kova Server Hostname / IP address\""},
    {"port <text>", "type into \"Port\""},
    {"tick <device>", "tick the device's row in \"Telephony Devices\""},
    {"untick <device>", "clear the device's tick"},
    {"placement <0-4>",
     "dial window placement: 0 Top Left, 1 Top Right, 2 Middle, "
     "3 Bottom Left, 4 Bottom Right"},
    {"logging minimal|full", "choose the logging level (takes effect at once)"},
    {"client thick|thin", "choose the Remedy client type (while it is enabled)"},
    {"press <button>", "press connect, apply, close, cancel, delete log or settings"},
    {"double click", "double-click the tray icon (runs the menu's default item)"},
    {"help", "this list"},
};

// A menu text as it is typed: without "&" and without a trailing "...".
std::string TypedName(const std::string& text) {
    // The "&" goes first and the dots after, so "&Open..." becomes "Open". The length test keeps
    // size() - 3 from wrapping around on a text of fewer than three characters.
    std::string name;
    std::copy_if(text.begin(), text.end(), std::back_inserter(name),
                 [](char c) { return c != '&'; });
    if (name.size() >= 3 && name.compare(name.size() - 3, 3, "...") == 0) {
        name.erase(name.size() - 3);
    }
    return name;
}

// What a typed line is compared by against a menu text.
std::string MenuName(const std::string& text) {
    return LowerWords(TypedName(text));
}

// Seen on the reader thread, before the main thread may be free to run it. The tray's "E&xit"
// is typed as "Exit".
bool IsExitLine(const std::string& line) {
    // Compares with a fixed text, so the reader thread need not touch the tray's menu, which the
    // main thread works with. If the core's Exit item is worded differently, this text has to
    // follow, or the early notice in Read is not given.
    return MenuName(line) == MenuName("E&xit");
}

}  // namespace

// The command table, carried out on the main thread; shared with the reader's posted tasks
// so that a task left in the loop after the console is gone does nothing.
class CHeadlessConsole::CCommands {
  public:
    // A null phone turns into null pointers and an empty function, and each command group then
    // refuses its commands by itself. The struct is not kept: its pointers, its function and the
    // addresses of the windows it refers to are copied out, so only those windows must outlive the
    // console.
    CCommands(ICommandTarget& target, CHeadlessMainWindow& window, const CHeadlessTrayIcon& tray,
              const CHeadlessPhoneWindows* phone, std::ostream& out, std::ostream& err)
        : m_target(target),
          m_window(window),
          m_tray(tray),
          m_phone(target, phone != nullptr ? &phone->m_softphone : nullptr,
                  phone != nullptr ? &phone->m_simulator : nullptr,
                  phone != nullptr && phone->m_bSimulator, out, err),
          m_minipop(phone != nullptr ? phone->m_pMinipop : nullptr, out, err),
          m_dialogs(phone != nullptr ? phone->m_pSettings : nullptr,
                    phone != nullptr ? phone->m_pAbout : nullptr,
                    phone != nullptr ? phone->m_pLoginDialog : nullptr, out, err),
          m_describeDesktopClient(phone != nullptr ? phone->m_describeDesktopClient : nullptr),
          m_out(out),
          m_err(err) {}

    // Tries the whole line as a tray menu text first, then as "double click", and only then splits
    // it into a keyword and an argument. The order matters where a word is both: with an "About"
    // item in the menu, "about" alone runs that item, while "about link" matches no item and goes
    // on to the About box's commands.
    void Execute(const std::string& line) {
        const std::string trimmed(Trimmed(line));
        if (trimmed.empty()) {
            return;
        }
        const std::string name = MenuName(trimmed);
        // The menu is read anew for each line, so the commands follow what the tray shows now. The
        // return directly after OnCommand also keeps the loop from going on over a menu that the
        // command may have changed.
        for (const CMenuItem& item : m_tray.Menu()) {
            if (name == MenuName(item.m_strText)) {
                m_target.OnCommand(item.m_nCommandId, NotifyNone);
                return;
            }
        }
        if (name == "double click") {
            m_target.OnTrayDoubleClick();
            return;
        }
        // For "Host  My Server" end is 4, which gives the keyword "host" and the argument "My
        // Server", its case kept. Without a blank, end is the line's length, and substr then
        // yields an empty argument.
        const std::string::size_type end =
            std::find_if(trimmed.begin(), trimmed.end(), IsLineBlank) - trimmed.begin();
        const std::string keyword = LowerAsciiText(trimmed.substr(0, end));
        const std::string argument(Trimmed(trimmed.substr(end)));
        if (keyword == "host") {
            // The text goes on as typed; "host" alone passes an empty text.
            m_window.SetHostText(argument);
        } else if (keyword == "port") {
            m_window.SetPortText(argument);
        } else if (keyword == "tick" || keyword == "untick") {
            Tick(keyword, argument, keyword == "tick");
        } else if (keyword == "placement") {
            Placement(argument);
        } else if (keyword == "logging") {
            // Fixed choices are lowered here, so that the helpers can compare them exactly; host,
            // port and device texts keep their case.
            Logging(LowerWords(argument));
        } else if (keyword == "client") {
            Client(LowerWords(argument));
        } else if (keyword == "press") {
            Press(LowerWords(argument));
        } else if (keyword == "phone") {
            m_phone.Phone(argument);
        } else if (keyword == "sim") {
            m_phone.Sim(argument);
        } else if (keyword == "minipop") {
            m_minipop.Minipop(argument);
        } else if (keyword == "settings") {
            m_dialogs.Settings(argument);
        } else if (keyword == "about") {
            m_dialogs.About(argument);
        } else if (keyword == "login") {
            m_dialogs.Login(argument);
        } else if (keyword == "remedy" && LowerAsciiText(argument) == "show") {
            // Tested first because calling an empty std::function throws. "remedy" with any
            // argument other than "show" ends up as an unknown command.
            if (m_describeDesktopClient) {
                m_out << m_describeDesktopClient() << std::flush;
            } else {
                Mistake("remedy show: there is no desktop client in this front end");
            }
        } else if (keyword == "help" && argument.empty()) {
            m_out << HelpText(m_tray.Menu()) << std::flush;
        } else {
            Mistake("Unknown command \"" + trimmed + "\"; \"help\" lists the commands");
        }
    }

  private:
    void Mistake(const std::string& text) { m_err << text << '\n' << std::flush; }

    void Tick(const std::string& keyword, const std::string& device, bool checked) {
        // A negative row means that no device matched. The keyword is passed in only so that the
        // message names the command that was typed.
        const int row = m_window.FindDevice(device);
        if (row < 0) {
            Mistake(keyword + ": no device \"" + device + "\" in \"Telephony Devices\"");
            return;
        }
        m_window.SetDeviceChecked(row, checked);
    }

    void Placement(const std::string& argument) {
        // The length is tested first, so argument[0] is read only when it is the one character
        // there is; an empty argument and "10" are both refused. The digit's distance from '0' is
        // the index, so "3" selects 3. Unlike Logging and Client, this sends no command to the
        // target.
        if (argument.size() != 1 || argument[0] < '0' || argument[0] > '4') {
            Mistake("placement: expected 0 to 4, not \"" + argument + "\"");
            return;
        }
        m_window.SelectPlacement(argument[0] - '0');
    }

    void Logging(const std::string& level) {
        if (level != "minimal" && level != "full") {
            Mistake("logging: expected minimal or full, not \"" + level + "\"");
            return;
        }
        // Index 1 is full and 0 is minimal. The selection is made before the command is sent, so
        // that a handler reading the window finds the new level.
        m_window.SelectLoggingLevel(level == "full" ? 1 : 0);
        m_target.OnCommand(CmdOutputLogLevel, NotifySelectionChanged);
    }

    void Client(const std::string& type) {
        if (type != "thick" && type != "thin") {
            Mistake("client: expected thick or thin, not \"" + type + "\"");
            return;
        }
        // A disabled control must not be changed from the console either. The word is checked
        // earlier, so a wrong type is reported as such even while the control is disabled.
        if (!m_window.IsClientTypeEnabled()) {
            Mistake("client: \"Remedy Client Type\" is disabled until the client is connected");
            return;
        }
        // Index 1 is thin and 0 is thick; as in Logging, the selection comes before the
        // notification.
        m_window.SelectClientType(type == "thin" ? 1 : 0);
        m_target.OnCommand(CmdClientType, NotifySelectionChanged);
    }

    void Press(const std::string& button) {
        for (const Button& known : kButtons) {
            if (button == known.m_szName) {
                m_target.OnCommand(known.m_nCommandId, NotifyNone);
                return;
            }
        }
        Mistake("press: no button \"" + button + "\"");
    }

    // The references and the window pointers inside the command groups are not owned; what they
    // refer to must live as long as the console.
    ICommandTarget& m_target;
    CHeadlessMainWindow& m_window;
    const CHeadlessTrayIcon& m_tray;
    CHeadlessPhoneCommands m_phone;
    CHeadlessMinipopCommands m_minipop;
    CHeadlessDialogCommands m_dialogs;
    std::function<std::string()> m_describeDesktopClient;
    std::ostream& m_out;
    std::ostream& m_err;
};

CHeadlessConsole::CHeadlessConsole(IMainLoop& loop, ICommandTarget& target, ISessionEnding* ending,
                                   CHeadlessMainWindow& window, const CHeadlessTrayIcon& tray,
                                   std::intptr_t input, std::ostream& out, std::ostream& err)
    : m_loop(loop),
      m_commands(std::make_unique<CCommands>(target, window, tray, nullptr, out, err)),
      m_input(input),
      m_pEnding(ending) {}

CHeadlessConsole::CHeadlessConsole(IMainLoop& loop, ICommandTarget& target, ISessionEnding* ending,
                                   CHeadlessMainWindow& window, const CHeadlessTrayIcon& tray,
                                   const CHeadlessPhoneWindows& phone, std::intptr_t input,
                                   std::ostream& out, std::ostream& err)
    : m_loop(loop),
      m_commands(std::make_unique<CCommands>(target, window, tray, &phone, out, err)),
      m_input(input),
      m_pEnding(ending) {}

// The reader uses this object's members, so it has to be joined before they go; destroying a
// thread that is still joinable would also end the process.
CHeadlessConsole::~CHeadlessConsole() {
    Stop();
}

bool CHeadlessConsole::Start() {
    // A reader that finished by itself at the end of input stays joinable until it is joined, so
    // Start keeps returning false until Stop has been called.
    if (m_reader.joinable()) {
        return false;
    }
    std::string failure;
    if (!m_input.Open(failure)) {
        AppendLog("CHeadlessConsole::Start " + failure);
        return false;
    }
    // Reset before the thread exists; done later, it could overwrite the true that a reader with
    // short input has already set.
    m_bInputEnded = false;
    try {
        m_reader = std::thread([this, alive = m_alive.Watch()] {
            // Starts as true, so that a Read that fails with an exception counts as ended input.
            // Only a Read that returns false, because Stop ended it, leaves m_bInputEnded unset.
            bool ended = true;
            RunLoggingFailures("CHeadlessConsole::Read", [&] { ended = Read(alive); });
            if (ended) {
                m_bInputEnded = true;
            }
        });
    } catch (const std::system_error& error) {
        // No thread exists at this point, so Stop skips the join and only closes the input opened
        // above.
        AppendLog(std::string("CHeadlessConsole::Start thread failed. ") + error.what());
        Stop();
        return false;
    }
    return true;
}

// The order is fixed: wake the reader, wait for it, then close the input, which Read uses until it
// returns. A second call finds nothing to join. It must not run on the reader thread, for instance
// from OnSessionEnding, because a thread cannot join itself.
void CHeadlessConsole::Stop() {
    if (m_reader.joinable()) {
        m_input.Stop();
        m_reader.join();
    }
    m_input.Close();
}

// Runs the line at once, past the main loop; an Exit line given here does not reach m_pEnding.
void CHeadlessConsole::Execute(const std::string& line) {
    m_commands->Execute(line);
}

bool CHeadlessConsole::Read(CLifetimeGuard::CWatch alive) {
    // Passes one line on. An Exit line is announced before it is posted, since the main thread may
    // be busy and not reach the posted task until something gives way. The task holds its own copy
    // of alive, because Read's stack may be gone when it runs, and a bare pointer to the commands,
    // which it may use only after IsAlive has said yes.
    const auto hand = [&](std::string line) {
        if (m_pEnding != nullptr && IsExitLine(line)) {
            m_pEnding->OnSessionEnding();
        }
        m_loop.Post([alive, commands = m_commands.get(), line = std::move(line)] {
            if (alive.IsAlive()) {
                commands->Execute(line);
            }
        });
    };
    // Carries an unfinished line from one read to the next, so a line may be split anywhere or be
    // longer than the buffer.
    std::string pending;
    std::array<char, 4096> buffer{};
    for (;;) {
        const CStoppableInput::CRead got = m_input.Read(buffer.data(), buffer.size());
        switch (got.m_outcome) {
            case CStoppableInput::Outcome::Stopped:
                // What is left in pending is dropped: a half-typed line is not carried out on
                // Stop.
                return false;
            case CStoppableInput::Outcome::Gone:
                return true;
            case CStoppableInput::Outcome::Failed:
                AppendLog("CHeadlessConsole::Read " + got.m_strFailure);
                return true;
            case CStoppableInput::Outcome::Ended:
                // A last line without a newline still counts when the input ends normally; after
                // Gone or Failed it is dropped.
                if (!pending.empty()) {
                    hand(std::move(pending));
                }
                return true;
            case CStoppableInput::Outcome::Bytes:
                break;
        }
        pending.append(buffer.data(), got.m_nBytes);
        std::string::size_type newline;
        // One read can finish several lines. With "ho" pending and "st a\nhelp\nti" arriving,
        // "host a" and "help" are handed on in that order and "ti" waits for more.
        while ((newline = pending.find('\n')) != std::string::npos) {
            hand(pending.substr(0, newline));
            pending.erase(0, newline + 1);
        }
    }
}

// Needs only the menu, not a console, and lists the tray items first, then the console's own
// commands and those of the command groups. The groups' rows appear even when a front end lacks
// their windows and refuses them.
std::string CHeadlessConsole::HelpText(const std::vector<CMenuItem>& trayMenu) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const CMenuItem& item : trayMenu) {
        const auto help =
            std::find_if(std::begin(kTrayHelp), std::end(kTrayHelp),
                         [&](const TrayHelp& h) { return h.m_nCommandId == item.m_nCommandId; });
        // Shown through TypedName, so the help gives each item the way Execute accepts it.
        rows.emplace_back(TypedName(item.m_strText),
                          help != std::end(kTrayHelp) ? help->m_szHelp : "the tray menu's item");
    }
    for (const OwnCommand& command : kOwnCommands) {
        rows.emplace_back(command.m_szUsage, command.m_szHelp);
    }
    for (auto& row : CHeadlessPhoneCommands::HelpRows()) {
        rows.push_back(std::move(row));
    }
    for (auto& row : CHeadlessMinipopCommands::HelpRows()) {
        rows.push_back(std::move(row));
    }
    for (auto& row : CHeadlessDialogCommands::HelpRows()) {
        rows.push_back(std::move(row));
    }
    rows.emplace_back("remedy show", "write the desktop client's open form windows and fields");
    std::size_t width = 0;
    for (const auto& row : rows) {
        // The widest usage sets the column, so the padding below is at least two blanks and the
        // subtraction cannot wrap. With a width of 20, "help" gets 20 + 2 - 4 = 18 blanks.
        width = std::max(width, row.first.size());
    }
    std::ostringstream text;
    text << "Commands on standard input, one a line, without regard to case:\n";
    for (const auto& row : rows) {
        text << "  " << row.first << std::string(width + 2 - row.first.size(), ' ') << row.second
             << '\n';
    }
    return text.str();
}

}  // namespace kova
