// The contracts of the main window, softphone, simulator, minipop, settings and About views run
// against the headless windows, which the console types into and presses as the agent would.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "adapters/headless/headless_about.h"
#include "adapters/headless/headless_main_window.h"
#include "adapters/headless/headless_minipop.h"
#include "adapters/headless/headless_settings.h"
#include "adapters/headless/headless_simulator.h"
#include "adapters/headless/headless_softphone.h"
#include "contract/about_view_contract.h"
#include "contract/main_window_view_contract.h"
#include "contract/minipop_view_contract.h"
#include "contract/settings_view_contract.h"
#include "contract/simulator_view_contract.h"
#include "contract/softphone_view_contract.h"
#include "contract/state_harnesses.h"

namespace kova::contract {
namespace {

// Plugs each headless window into its typed contract suite through a small harness that owns the
// window. A contract test changes the window through the port interface the harness returns, then
// acts as the agent or reads what is shown through the harness's other methods, which go to the
// same concrete object. Most of these simply forward, while the About harness has to recover its
// text and link from the lines the box writes.
class HeadlessMainWindowHarness : public StateMainWindowHarness<CHeadlessMainWindow> {
  public:
    // The base is constructed before m_window, so its constructor may bind the reference but must
    // not use the window yet.
    HeadlessMainWindowHarness() : StateMainWindowHarness(m_window) {}

  private:
    std::ostringstream m_out;  // what showing the window writes
    // Declared after m_out because members are built in order and destroyed in reverse: the stream
    // exists before the window receives it and outlives it.
    CHeadlessMainWindow m_window{m_out};
};

class HeadlessSoftphoneHarness {
  public:
    ISoftphoneView& View() { return m_view; }
    void Press(int buttonId) { m_view.Press(buttonId); }
    void TypeDestination(const std::string& text) { m_view.TypeDestination(text); }
    void TypeUserData(const std::string& text) { m_view.TypeUserData(text); }
    void SelectCallRow(int row) { m_view.SelectCallRow(row); }
    std::string StatusShown() const { return m_view.StatusText(); }
    std::string UserDataLineShown() const { return m_view.UserDataLine(); }

  private:
    CHeadlessSoftphone m_view;
};

class HeadlessSimulatorHarness {
  public:
    ISimulatorView& View() { return m_view; }
    void Type(int fieldId, const std::string& text) { m_view.Type(fieldId, text); }
    void Press(int buttonId) { m_view.Press(buttonId); }

  private:
    CHeadlessSimulator m_view;
};

class HeadlessMinipopHarness {
  public:
    IMinipopView& View() { return m_view; }
    bool IsShown() const { return m_view.IsVisible(); }
    std::string TextShown() const { return m_view.Text(); }
    // Forwarded even after CloseWindow: the contract clicks a closed window and expects no report,
    // so the view itself has to drop the click.
    void LeftClick() { m_view.LeftClick(); }
    void RightClick() { m_view.RightClick(); }

  private:
    CHeadlessMinipop m_view;
};

class HeadlessSettingsHarness {
  public:
    ISettingsView& View() { return m_view; }
    void Press(int buttonId) { m_view.Press(buttonId); }
    void ChoosePopType(const std::string& text) { m_view.ChoosePopType(text); }
    std::string FieldShown(int fieldId) const { return m_view.FieldText(fieldId); }
    bool IsSimulatorEnabledShown() const { return m_view.IsSimulatorEnabled(); }

  private:
    CHeadlessSettings m_view;
};

class HeadlessAboutHarness {
  public:
    IAboutView& View() { return m_view; }
    std::string TextShown() const { return Shown("Text: "); }
    // Returns the link without its visited marker, so the result is the same before and after a
    // visit.
    std::string LinkShown() const {
        const std::string link = Shown("Link: ");
        const std::string visited = " (visited)";
        // The size check must come first: with a shorter link the unsigned subtraction would wrap
        // and compare would throw. For "docs (visited)", 14 characters less the marker's 10 gives
        // position 4, and "docs" is returned.
        const bool marked =
            link.size() >= visited.size() &&
            link.compare(link.size() - visited.size(), visited.size(), visited) == 0;
        return marked ? link.substr(0, link.size() - visited.size()) : link;
    }
    bool IsLinkVisitedShown() const { return m_view.IsLinkVisited(); }
    void Press(int controlId) { m_view.Press(controlId); }

  private:
    // The lines the box writes with that label, their values joined by line breaks.
    std::string Shown(const std::string& label) const {
        // Written afresh on every call, so the result follows the box's current state.
        std::ostringstream out;
        m_view.WriteControls(out);
        std::istringstream lines(out.str());
        std::string joined;
        for (std::string line; std::getline(lines, line);) {
            // A line shorter than the label just fails to match. With label "Text: ", the lines
            // "Text: A", "Link: x" and "Text: B" give "A\nB"; no match at all gives an empty
            // string.
            if (line.compare(0, label.size(), label) == 0) {
                joined += (joined.empty() ? "" : "\n") + line.substr(label.size());
            }
        }
        return joined;
    }

    CHeadlessAbout m_view;
};

// GoogleTest builds a new fixture, and with it a new harness and window, for each test, so nothing
// carries over between tests. The prefix may repeat because each line instantiates a different
// suite.
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, MainWindowViewContract, HeadlessMainWindowHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, SoftphoneViewContract, HeadlessSoftphoneHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, SimulatorViewContract, HeadlessSimulatorHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, MinipopViewContract, HeadlessMinipopHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, SettingsViewContract, HeadlessSettingsHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, AboutViewContract, HeadlessAboutHarness);

}  // namespace
}  // namespace kova::contract
