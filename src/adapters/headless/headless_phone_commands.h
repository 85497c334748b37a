// CHeadlessPhoneCommands: the console's "phone" and "sim" commands, which type into and press
// the softphone and the call simulator as an agent would.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "adapters/headless/headless_simulator.h"
#include "adapters/headless/headless_softphone.h"
#include "ports/commands.h"

namespace kova {

// Main thread only. Without windows every command is refused with one line on err.
class CHeadlessPhoneCommands {
  public:
    CHeadlessPhoneCommands(ICommandTarget& target, CHeadlessSoftphone* softphone,
                           CHeadlessSimulator* simulator, bool simulatorSwitch, std::ostream& out,
                           std::ostream& err)
        : m_target(target),
          m_pSoftphone(softphone),
          m_pSimulator(simulator),
          m_bSimulatorSwitch(simulatorSwitch),
          m_out(out),
          m_err(err) {}

    // argument is the rest of the line after "phone" or "sim", trimmed.
    void Phone(const std::string& argument);
    void Sim(const std::string& argument);

    // (usage, what it does) for the console's help.
    static std::vector<std::pair<std::string, std::string>> HelpRows();

  private:
    void Mistake(const std::string& text) { m_err << text << '\n' << std::flush; }

    ICommandTarget& m_target;
    CHeadlessSoftphone* m_pSoftphone;
    CHeadlessSimulator* m_pSimulator;
    const bool m_bSimulatorSwitch;
    std::ostream& m_out;
    std::ostream& m_err;
};

}  // namespace kova
