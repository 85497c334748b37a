// The contracts of the main window, softphone, simulator, minipop, settings and About views run
// against the fakes that the presenter tests use.
#include <gtest/gtest.h>

#include <string>

#include "contract/about_view_contract.h"
#include "contract/main_window_view_contract.h"
#include "contract/minipop_view_contract.h"
#include "contract/settings_view_contract.h"
#include "contract/simulator_view_contract.h"
#include "contract/softphone_view_contract.h"
#include "contract/state_harnesses.h"
#include "support/fake_dialog_views.h"
#include "support/fake_minipop_view.h"
#include "support/fake_phone_views.h"
#include "support/fake_ui.h"

namespace kova::contract {
namespace {

// Connects each view contract to the fake of that view: the contract calls the view through its
// interface, acts as the agent through the harness's drivers, and reads what is shown from the
// fake's state. Each harness owns its fake, so a test starts with a fresh view. Most drivers pass
// straight through, while the settings harness adds a rule and two lookups of its own.
class FakeMainWindowHarness : public StateMainWindowHarness<test::FakeMainWindow> {
  public:
    // The base is constructed before m_window, so its constructor may keep the reference but must
    // not use the window yet.
    FakeMainWindowHarness() : StateMainWindowHarness(m_window) {}

  private:
    test::FakeMainWindow m_window;
};

// Typing and selecting go to the fake directly, in place of the agent's hands; the status and user
// data line are read back from it.
class FakeSoftphoneHarness {
  public:
    ISoftphoneView& View() { return m_view; }
    void Press(int buttonId) { m_view.Press(buttonId); }
    void TypeDestination(const std::string& text) { m_view.TypeDestination(text); }
    void TypeUserData(const std::string& text) { m_view.TypeUserData(text); }
    void SelectCallRow(int row) { m_view.Select(row); }
    std::string StatusShown() const { return m_view.Status(); }
    std::string UserDataLineShown() const { return m_view.UserDataLine(); }

  private:
    test::FakeSoftphoneView m_view;
};

// Has no readers: what was typed can be seen only through the view's own interface.
class FakeSimulatorHarness {
  public:
    ISimulatorView& View() { return m_view; }
    void Type(int fieldId, const std::string& text) { m_view.Type(fieldId, text); }
    void Press(int buttonId) { m_view.Press(buttonId); }

  private:
    test::FakeSimulatorView m_view;
};

// Visibility and text are separate questions, so a contract can check that the popup is hidden
// without relying on its text.
class FakeMinipopHarness {
  public:
    IMinipopView& View() { return m_view; }
    bool IsShown() const { return m_view.IsVisible(); }
    std::string TextShown() const { return m_view.Text(); }
    void LeftClick() { m_view.LeftClick(); }
    void RightClick() { m_view.RightClick(); }

  private:
    test::FakeMinipopView m_view;
};

class FakeSettingsHarness {
  public:
    ISettingsView& View() { return m_view; }
    // The fake lets a test press a disabled button; the agent cannot.
    void Press(int buttonId) {
        // The simulator button is the only one held back, and only while it is disabled; the
        // others reach the fake in any state.
        if (buttonId != SettingsSimulator || m_view.m_bSimulatorEnabled) {
            m_view.Press(buttonId);
        }
    }
    void ChoosePopType(const std::string& text) {
        // The fake selects by index and the contract by text, so the text is looked up first. With
        // types A, B and C, choosing "B" selects 1; a text not in the list leaves the selection
        // alone.
        for (std::size_t index = 0; index < m_view.m_popTypes.size(); ++index) {
            if (m_view.m_popTypes[index] == text) {
                m_view.SelectPopType(static_cast<int>(index));
            }
        }
    }
    std::string FieldShown(int fieldId) const {
        // find() adds nothing to the map, which this const method could not do anyway, and a field
        // never set reads as empty.
        const auto found = m_view.m_fields.find(fieldId);
        return found != m_view.m_fields.end() ? found->second : std::string();
    }
    bool IsSimulatorEnabledShown() const { return m_view.m_bSimulatorEnabled; }

  private:
    test::FakeSettingsView m_view;
};

// Presses are not filtered here, so the silence the contract expects after closing has to come
// from the fake itself.
class FakeAboutHarness {
  public:
    IAboutView& View() { return m_view; }
    std::string TextShown() const { return m_view.m_strText; }
    std::string LinkShown() const { return m_view.m_strLink; }
    bool IsLinkVisitedShown() const { return m_view.m_bLinkVisited; }
    void Press(int controlId) { m_view.Press(controlId); }

  private:
    test::FakeAboutView m_view;
};

// Each line runs a whole contract, so a test added to one applies to its fake without a change
// here.
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, MainWindowViewContract, FakeMainWindowHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, SoftphoneViewContract, FakeSoftphoneHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, SimulatorViewContract, FakeSimulatorHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, MinipopViewContract, FakeMinipopHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, SettingsViewContract, FakeSettingsHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, AboutViewContract, FakeAboutHarness);

}  // namespace
}  // namespace kova::contract
