// The contracts of the boxes, dialogs, notices, tray and opener run against the headless
// adapter: its agent is unattended, so it answers OK (Yes to a question), cancels, and selects
// only what a dialog preselects; what it shows is read from its lines on standard error.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "adapters/headless/headless_about.h"
#include "adapters/headless/headless_ui.h"
#include "contract/dialogs_contract.h"
#include "contract/message_boxes_contract.h"
#include "contract/notice_window_contract.h"
#include "contract/opener_contract.h"
#include "contract/state_harnesses.h"
#include "contract/tray_icon_contract.h"

namespace kova::contract {
namespace {

// The lines an adapter wrote, one entry a line.
std::vector<std::string> LinesOf(const std::ostringstream& out) {
    // Works on a copy of the text, so the stream can be read again after each step. No output
    // gives no lines, and a last line without a line break still counts.
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// "[caption] text" of the last line.
std::pair<std::string, std::string> LastBoxLine(const std::ostringstream& err) {
    const std::vector<std::string> lines = LinesOf(err);
    // The order matters: the list and then the line must be known not to be empty before the first
    // character is read.
    if (lines.empty() || lines.back().empty() || lines.back()[0] != '[') {
        return {};
    }
    const std::string& line = lines.back();
    // The first "] " ends the caption, so the text may contain another. In "[Kova] Done" it is at
    // 5: the caption is the 4 characters from 1, "Kova", and the text starts at 7, "Done".
    const std::size_t close = line.find("] ");
    if (close == std::string::npos) {
        return {};
    }
    return {line.substr(1, close - 1), line.substr(close + 2)};
}

// Nothing can be scripted here: PressNext only tells the contract whether the unattended agent
// would give that answer.
class HeadlessBoxesHarness {
  public:
    IMessageBoxes& Boxes() { return m_boxes; }
    bool PressNext(int answer) { return answer == AnswerOk || answer == AnswerYes; }
    std::pair<std::string, std::string> LastBoxShown() const { return LastBoxLine(m_err); }

  private:
    // Must stay declared before the adapter, which is constructed with this stream; members are
    // built in the order of declaration.
    std::ostringstream m_err;
    CHeadlessMessageBoxes m_boxes{m_err};
};

// Drivers that return false make the contract skip the part that depends on them. Cancelling and
// taking the preselection need no preparation, so those two are empty.
class HeadlessDialogsHarness {
  public:
    IServerConnectionDialog& ServerConnection() { return m_dialogs; }
    IExtensionDialog& Extension() { return m_dialogs; }
    ILoginDialog& Login() { return m_dialogs; }
    IAgentLoginDialog& AgentLogin() { return m_dialogs; }
    void CancelNext() {}
    void SelectPreselectedNext() {}
    bool SelectNext(int) { return false; }
    bool EnterServerNext(const CServerAddress&) { return false; }
    // The login is the one dialog whose answer can be given in advance, so this driver returns
    // true and the contract checks the result.
    bool EnterLoginNext(const CUserLogin& login) {
        m_dialogs.AnswerUserLogin(login);
        return true;
    }
    bool EnterAgentIdNext(const std::string&) { return false; }

  private:
    std::ostringstream m_err;
    CHeadlessDialogs m_dialogs{m_err};
};

class HeadlessNoticesHarness {
  public:
    INoticeWindow& Notices() { return m_notices; }
    void PressOkNext() {}
    // Drops the caption; before the first notice the result is an empty string.
    std::string LastNoticeTextShown() const { return LastBoxLine(m_err).second; }

  private:
    std::ostringstream m_err;
    CHeadlessNoticeWindow m_notices{m_err};
};

using HeadlessTrayHarness = StateTrayHarness<CHeadlessTrayIcon>;

class HeadlessOpenerHarness {
  public:
    IOpener& Opener() { return m_opener; }
    std::vector<std::string> OpenedShown() const {
        std::vector<std::string> targets;
        for (const std::string& line : LinesOf(m_err)) {
            const std::string prefix = "[open] ";
            // Lines of another kind are passed over. "[open] " has 7 characters, so "[open]
            // a.html" yields "a.html", and the targets keep the order in which they were opened.
            if (line.compare(0, prefix.size(), prefix) == 0) {
                targets.push_back(line.substr(prefix.size()));
            }
        }
        return targets;
    }

  private:
    std::ostringstream m_err;
    CHeadlessOpener m_opener{m_err};
};

// These are the same five contracts that the fakes of the presenter tests run, so a promise
// changed in one has to hold for both.
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, MessageBoxesContract, HeadlessBoxesHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, DialogsContract, HeadlessDialogsHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, NoticeWindowContract, HeadlessNoticesHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, TrayIconContract, HeadlessTrayHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, OpenerContract, HeadlessOpenerHarness);

}  // namespace
}  // namespace kova::contract
