// Fuzzes the headless console's command parser: the input is lines typed at the console, with
// the main window, softphone, simulator and minipop open or not (the first byte). Each line
// goes to two consoles: as typed, and with blanks around it and its first word in capitals.
// Both must end in the same state and output (case and surrounding blanks do not matter), and
// a line refused with a mistake writes exactly one line and changes nothing.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/headless/headless_console.h"
#include "harness/fuzz_check.h"
#include "ports/minipop_view.h"
#include "ports/simulator_view.h"
#include "ports/softphone_view.h"
#include "support/fake_main_loop.h"

namespace {

using kova::fuzz::Check;

// Whatever the console hands on: commands, button presses and clicks, in order.
class Agent : public kova::ICommandTarget,
              public kova::ISoftphoneButtons,
              public kova::ISimulatorButtons,
              public kova::IMinipopClicks {
  public:
    void OnCommand(int commandId, int notification) override {
        m_journal.push_back(commandId * 16 + notification);
    }
    void OnSessionEnd() override { m_journal.push_back(-1); }
    void OnTrayDoubleClick() override { m_journal.push_back(-4); }
    void OnSoftphoneButton(int buttonId) override { m_journal.push_back(-100000 - buttonId); }
    void OnSimulatorButton(int buttonId) override { m_journal.push_back(-200000 - buttonId); }
    void OnMinipopLeftClick() override { m_journal.push_back(-2); }
    void OnMinipopRightClick() override { m_journal.push_back(-3); }

    std::vector<int> m_journal;
};

class Desk {
  public:
    explicit Desk(std::uint8_t windows)
        : m_minipop(nullptr),
          m_console(m_loop, m_agent, nullptr, m_window, m_tray,
                    kova::CHeadlessPhoneWindows{m_softphone, m_simulator, (windows & 0x01) != 0,
                                                (windows & 0x02) != 0 ? &m_minipop : nullptr,
                                                [] { return std::string("remedy windows\n"); }},
                    -1, m_out, m_err) {
        m_window.AddDevice("100");
        m_window.AddDevice("201");
        m_window.EnableClientType((windows & 0x04) != 0);
        if ((windows & 0x08) != 0) {
            m_softphone.OpenWindow(m_agent);
            m_softphone.AddCallRow("1001");
        }
        if ((windows & 0x10) != 0) {
            m_simulator.OpenWindow(m_agent);
        }
        if ((windows & 0x20) != 0) {
            m_minipop.OpenWindow(m_agent);
            m_minipop.SetText("call");
            m_minipop.ShowWindow();
        }
    }

    void Type(const std::string& line) { m_console.Execute(line); }

    // Everything but what was written to the streams.
    std::string State() const {
        // One stream for every call: making a stream costs as much as the line it follows.
        std::ostringstream& state = m_state;
        state.str("");
        state.clear();
        for (const int entry : m_agent.m_journal) {
            state << entry << ' ';
        }
        state << '\n';
        m_window.WriteControls(state);
        m_softphone.WriteControls(state);
        m_simulator.WriteControls(state);
        m_minipop.WriteControls(state);
        return state.str();
    }
    // What was written to the output since the last Forget, read in place.
    std::string_view Out() const { return m_out.view(); }
    // The number of mistake lines since the last Forget.
    std::size_t Mistakes() const {
        const std::string_view text = m_err.view();
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
    void Forget() {
        m_out.str("");
        m_err.str("");
    }

  private:
    kova::test::FakeMainLoop m_loop;
    Agent m_agent;
    std::ostringstream m_out;
    std::ostringstream m_err;
    mutable std::ostringstream m_state;
    kova::CHeadlessMainWindow m_window{m_out};
    // The menu the client sets on its tray.
    kova::CHeadlessTrayIcon m_tray = [] {
        kova::CHeadlessTrayIcon tray;
        tray.SetMenu({{kova::CmdSelectExtension, "Select &Extension"},
                      {kova::CmdSoftphone, "&Softphone..."},
                      {kova::CmdOpen, "&Open..."},
                      {kova::CmdChangeUser, "Change User"},
                      {kova::CmdExit, "E&xit"},
                      {kova::CmdAbout, "About..."}},
                     0);
        return tray;
    }();
    kova::CHeadlessSoftphone m_softphone;
    kova::CHeadlessSimulator m_simulator;
    kova::CHeadlessMinipop m_minipop;
    kova::CHeadlessConsole m_console;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The line with blanks around it and its first word in capitals.
std::string Retyped(const std::string& line) {
    std::string text = " \t" + line + " \r";
    std::size_t at = 0;
    while (at < text.size() && IsBlank(text[at])) {
        ++at;
    }
    for (; at < text.size() && !IsBlank(text[at]); ++at) {
        text[at] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at])));
    }
    return text;
}

// The console keeps little between lines; longer inputs only slow the run down.
constexpr int kMaxLines = 32;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    Desk typed(data[0]);
    Desk retyped(data[0]);
    std::string state = typed.State();
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    int lines = 0;
    for (std::size_t begin = 0; begin <= input.size() && lines < kMaxLines; ++lines) {
        std::size_t end = input.find('\n', begin);
        if (end == std::string_view::npos) {
            end = input.size();
        }
        const std::string line(input.substr(begin, end - begin));
        begin = end + 1;

        typed.Type(line);
        retyped.Type(Retyped(line));
        const std::size_t mistakes = typed.Mistakes();
        Check(mistakes <= 1 && retyped.Mistakes() == mistakes);
        Check(typed.Out() == retyped.Out());
        typed.Forget();
        retyped.Forget();
        std::string after = typed.State();
        Check(mistakes == 0 || after == state);
        state = std::move(after);
    }
    Check(state == retyped.State());
    return 0;
}
