// The contracts of the boxes, dialogs, notices, tray and opener run against the fakes that the
// presenter tests use, answered from their scripts.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "contract/dialogs_contract.h"
#include "contract/message_boxes_contract.h"
#include "contract/notice_window_contract.h"
#include "contract/opener_contract.h"
#include "contract/state_harnesses.h"
#include "contract/tray_icon_contract.h"
#include "support/fake_dialog_views.h"
#include "support/fake_ui.h"

namespace kova::contract {
namespace {

// Each harness owns one fake, hands it to its contract as the interface under test, and turns the
// contract's driver calls into scripted answers or reads back what the fake recorded. An answer is
// scripted before the call that uses it. The contracts see only the harness, so the instantiations
// at the end are what pair each contract with its fake.
class FakeBoxesHarness {
  public:
    IMessageBoxes& Boxes() { return m_boxes; }
    bool PressNext(int answer) {
        m_boxes.Script(answer);
        return true;
    }
    std::pair<std::string, std::string> LastBoxShown() const {
        // back() on an empty list is undefined, so a harness that has shown no box answers with
        // two empty strings.
        if (m_boxes.Boxes().empty()) {
            return {};
        }
        return {m_boxes.Boxes().back().m_strCaption, m_boxes.Boxes().back().m_strText};
    }

  private:
    test::FakeMessageBoxes m_boxes;
};

// One fake implements all four dialog interfaces, so each accessor returns the same object and all
// scripts sit in one place. The typing drivers return true, which makes the contract run its
// optional parts.
class FakeDialogsHarness {
  public:
    FakeDialogsHarness() { m_dialogs.SelectPreselection(); }
    IServerConnectionDialog& ServerConnection() { return m_dialogs; }
    IExtensionDialog& Extension() { return m_dialogs; }
    ILoginDialog& Login() { return m_dialogs; }
    IAgentLoginDialog& AgentLogin() { return m_dialogs; }
    // Unscripted runs end with Cancel, and the extension dialog with the preselection.
    void CancelNext() {}
    void SelectPreselectedNext() {}
    bool SelectNext(int row) {
        // The scripted row wins over the preselection: the contract asks for row 1 while
        // preselecting -1 and expects 1 back.
        m_dialogs.ScriptExtension({true, row});
        return true;
    }
    bool EnterServerNext(const CServerAddress& typed) {
        m_dialogs.ScriptServerConnection(typed);
        return true;
    }
    bool EnterLoginNext(const CUserLogin& typed) {
        m_dialogs.ScriptUserLogin(typed);
        return true;
    }
    bool EnterAgentIdNext(const std::string& typed) {
        m_dialogs.ScriptAgentLogin(typed);
        return true;
    }

  private:
    test::FakeDialogs m_dialogs;
};

// Notices wait to be closed unless an OK has been scripted for them, so the contract can look at
// one while it is still up.
class FakeNoticesHarness {
  public:
    // A timed notice stays up until the program closes it.
    FakeNoticesHarness() { m_notices.WaitForClose(); }
    INoticeWindow& Notices() { return m_notices; }
    void PressOkNext() { m_notices.AnswerAtOnce(AnswerOk); }
    std::string LastNoticeTextShown() const {
        // Held in a local so that the empty check and back() look at the same list.
        const std::vector<test::FakeNoticeWindow::Notice> notices = m_notices.Notices();
        return notices.empty() ? std::string() : notices.back().m_strText;
    }

  private:
    test::FakeNoticeWindow m_notices;
};

using FakeTrayHarness = StateTrayHarness<test::FakeTrayIcon>;

// Returns the recorded targets as they are, with no lines to parse.
class FakeOpenerHarness {
  public:
    IOpener& Opener() { return m_opener; }
    std::vector<std::string> OpenedShown() const { return m_opener.m_opened; }

  private:
    test::FakeOpener m_opener;
};

// "Fake" becomes part of the test names and keeps these runs apart from those of another adapter
// under the same contract.
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, MessageBoxesContract, FakeBoxesHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, DialogsContract, FakeDialogsHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, NoticeWindowContract, FakeNoticesHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, TrayIconContract, FakeTrayHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, OpenerContract, FakeOpenerHarness);

}  // namespace
}  // namespace kova::contract
