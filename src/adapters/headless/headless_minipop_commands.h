// CHeadlessMinipopCommands: the console's "minipop" commands, which look at the minipop and
// click it as an agent would.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "adapters/headless/headless_minipop.h"

namespace kova {

// Main thread only. Without a minipop every command is refused with one line on err.
class CHeadlessMinipopCommands {
  public:
    CHeadlessMinipopCommands(CHeadlessMinipop* minipop, std::ostream& out, std::ostream& err)
        : m_pMinipop(minipop), m_out(out), m_err(err) {}

    // argument is the rest of the line after "minipop", trimmed.
    void Minipop(const std::string& argument);

    // (usage, what it does) for the console's help.
    static std::vector<std::pair<std::string, std::string>> HelpRows();

  private:
    void Mistake(const std::string& text) { m_err << text << '\n' << std::flush; }

    CHeadlessMinipop* m_pMinipop;
    std::ostream& m_out;
    std::ostream& m_err;
};

}  // namespace kova
