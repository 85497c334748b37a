// The user-interface fakes: scripts taken in order, records kept for the test to read.
#include "support/fake_ui.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace kova::test {
namespace {

// How long a notice waits for its scripted ending before the test is failed.
constexpr std::chrono::seconds kNoticeBound(60);

// Gives nullopt when the script is used up. For scripts of optionals the result is nested: outer
// empty means nothing scripted, inner empty means a scripted Cancel, and callers flatten both with
// value_or(std::nullopt).
template <class T>
std::optional<T> TakeFront(std::deque<T>& script) {
    if (script.empty()) {
        return std::nullopt;
    }
    // Moved out first, since pop_front destroys the element.
    T front = std::move(script.front());
    script.pop_front();
    return front;
}

}  // namespace

// Answers queue up and each serves one box, in the order scripted.
void FakeMessageBoxes::Script(int answer, std::function<void()> whileOpen) {
    m_script.push_back(Answer{answer, std::move(whileOpen)});
}

std::vector<std::string> FakeMessageBoxes::Texts() const {
    std::vector<std::string> texts;
    for (const RecordedBox& box : m_boxes) {
        texts.push_back(box.m_strText);
    }
    return texts;
}

// Records the box before anything runs inside it, so boxes shown by whileOpen follow their outer
// box in Boxes().
int FakeMessageBoxes::ShowBox(const std::string& caption, const std::string& text, BoxIcon icon,
                              BoxButtons buttons) {
    m_boxes.push_back(RecordedBox{caption, text, icon, buttons});
    Answer answer{buttons == BoxButtons::YesNo ? AnswerYes : AnswerOk, {}};
    // The answer leaves the script before whileOpen runs, so a box shown from inside takes the
    // next answer and not this one.
    if (std::optional<Answer> scripted = TakeFront(m_script)) {
        answer = std::move(*scripted);
    }
    if (answer.m_whileOpen) {
        answer.m_whileOpen();
    }
    return answer.m_nAnswer;
}

void FakeDialogs::ScriptServerConnection(std::optional<CServerAddress> result) {
    m_serverScript.push_back(std::move(result));
}

void FakeDialogs::ScriptExtension(CExtensionChoice choice) {
    m_extensionScript.push_back(choice);
}

void FakeDialogs::ScriptUserLogin(std::optional<CUserLogin> result) {
    m_userScript.push_back(std::move(result));
}

void FakeDialogs::ScriptAgentLogin(std::optional<std::string> result) {
    m_agentScript.push_back(std::move(result));
}

// Here the script is read after WhileOpen, so the step can still script the answer of the run it
// is in. If it runs this dialog again, the inner run takes the first entry and the outer run the
// second.
std::optional<CServerAddress> FakeDialogs::RunServerConnection(const std::string& portPreset) {
    m_portPresets.push_back(portPreset);
    WhileOpen();
    return TakeFront(m_serverScript).value_or(std::nullopt);
}

CExtensionChoice FakeDialogs::RunExtensionSelection(const std::vector<std::string>& devices,
                                                    int preselected, const std::function<void()>&) {
    m_extensionRuns.push_back(ExtensionRun{devices, preselected});
    WhileOpen();
    // Used only when nothing is scripted: with SelectPreselection, row 2 gives {true, 2}; a
    // preselection of -1, or no SelectPreselection, gives {false, -1}.
    const bool select = m_bSelectPreselection && preselected >= 0;
    return TakeFront(m_extensionScript)
        .value_or(CExtensionChoice{select, select ? preselected : -1});
}

std::optional<CUserLogin> FakeDialogs::RunUserLogin(const std::string& presetUser) {
    m_presetUsers.push_back(presetUser);
    WhileOpen();
    return TakeFront(m_userScript).value_or(std::nullopt);
}

std::optional<std::string> FakeDialogs::RunAgentLogin() {
    ++m_nAgentLoginRuns;
    WhileOpen();
    return TakeFront(m_agentScript).value_or(std::nullopt);
}

// Null for a row outside the list, which the callers turn into empty reads and ignored writes. The
// sign is tested before the cast, as a negative row would become a huge index.
const FakeMainWindow::Row* FakeMainWindow::RowAt(int row) const {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) {
        return nullptr;
    }
    return &m_rows[static_cast<std::size_t>(row)];
}

// Reuses the const lookup; casting const away is valid because this overload is called on a
// non-const window, whose rows are not const.
FakeMainWindow::Row* FakeMainWindow::RowAt(int row) {
    return const_cast<Row*>(static_cast<const FakeMainWindow*>(this)->RowAt(row));
}

void FakeMainWindow::ClearDevices() {
    m_rows.clear();
}

void FakeMainWindow::AddDevice(const std::string& text) {
    m_rows.push_back(Row{text, false, ""});
}

int FakeMainWindow::DeviceCount() const {
    return static_cast<int>(m_rows.size());
}

std::string FakeMainWindow::DeviceText(int row) const {
    const Row* found = RowAt(row);
    return found ? found->m_strText : std::string();
}

bool FakeMainWindow::IsDeviceChecked(int row) const {
    const Row* found = RowAt(row);
    return found && found->m_bChecked;
}

void FakeMainWindow::SetDeviceChecked(int row, bool checked) {
    if (Row* found = RowAt(row)) {
        found->m_bChecked = checked;
    }
}

void FakeMainWindow::SetDeviceStatus(int row, const std::string& status) {
    if (Row* found = RowAt(row)) {
        found->m_strStatus = status;
    }
}

std::string FakeMainWindow::DeviceStatus(int row) const {
    const Row* found = RowAt(row);
    return found ? found->m_strStatus : std::string();
}

// Accepts 0 to 4; 5, for example, drops the earlier selection and leaves -1.
void FakeMainWindow::SelectPlacement(int placement) {
    m_nPlacement = placement >= 0 && placement <= 4 ? placement : -1;
}

void FakeMainWindow::SelectLoggingLevel(int level) {
    m_nLoggingLevel = level == 0 || level == 1 ? level : -1;
}

void FakeMainWindow::SelectClientType(int clientType) {
    m_nClientType = clientType == 0 || clientType == 1 ? clientType : -1;
}

// Counts each request, also when the window is already visible.
void FakeMainWindow::ShowWindow() {
    m_bVisible = true;
    ++m_nShowCount;
}

// The attempt is recorded even when it fails; a failure leaves the shown state, icon and tip as
// they were.
bool FakeTrayIcon::AddIcon(int iconResource, const std::string& tip) {
    m_changes.push_back(Change{true, iconResource, tip});
    if (m_bFailAdd) {
        return false;
    }
    m_bShown = true;
    m_nIcon = iconResource;
    m_strTip = tip;
    return true;
}

// The change carries the icon and tip last added, and both stay readable after the removal.
void FakeTrayIcon::RemoveIcon() {
    m_changes.push_back(Change{false, m_nIcon, m_strTip});
    m_bShown = false;
}

std::vector<CMenuItem> FakeTrayIcon::Menu() const {
    return m_menus.empty() ? std::vector<CMenuItem>() : m_menus.back().m_items;
}

void FakeTrayIcon::SetMenu(const std::vector<CMenuItem>& items, int defaultIndex) {
    // Decided at the first SetMenu alone; later menus leave the flag as it is.
    if (m_menus.empty()) {
        m_bAddedBeforeMenu = !m_changes.empty();
    }
    m_menus.push_back(MenuSet{items, defaultIndex});
}

// The ending is a setting and not a queue: it holds for each notice until another scripting call
// replaces it.
void FakeNoticeWindow::AnswerAtOnce(int answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ending = Ending::AtOnce;
    m_nAnswer = answer;
}

void FakeNoticeWindow::WaitForClose() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ending = Ending::OnClose;
}

void FakeNoticeWindow::AnswerAfterTitleChanges(int changes, int answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ending = Ending::AfterTitles;
    m_nTitleChanges = changes;
    m_nAnswer = answer;
}

void FakeNoticeWindow::ThrowWhenUp(const std::string& what) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ending = Ending::Throws;
    m_strThrown = what;
}

void FakeNoticeWindow::WhileOpen(std::function<void()> step) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_whileOpen = std::move(step);
}

std::vector<FakeNoticeWindow::Notice> FakeNoticeWindow::Notices() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_notices;
}

int FakeNoticeWindow::LateCalls() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nLateCalls;
}

// Registers the notice, hands its handle to onOpen, then waits until the scripted ending is
// reached, by running the step or by sleeping until a handle is used. The mutex is released around
// onOpen and each step, since both may call back into this object, even to show another notice.
int FakeNoticeWindow::ShowNotice(const std::string& caption, const std::string& title,
                                 const std::string& text,
                                 const std::function<void(IHandle&)>& onOpen) {
    std::function<void()> step;
    std::size_t index = 0;
    Handle* handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        index = m_notices.size();
        m_notices.push_back(Notice{caption, text, static_cast<bool>(onOpen), {title}, false});
        m_open.push_back(true);
        // The pointer stays valid when nested notices add handles, because emplace_back on a deque
        // does not move existing elements.
        handle = &m_handles.emplace_back(*this, index);
        // Copied under the lock, so a WhileOpen call made later affects only notices opened after
        // it.
        step = m_whileOpen;
    }
    if (onOpen) {
        onOpen(*handle);
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    // Call with the lock held. It looks the notice up by index each time, as a nested notice may
    // reallocate m_notices.
    const auto ended = [&] {
        const Notice& notice = m_notices[index];
        switch (m_ending) {
            case Ending::AtOnce:
            case Ending::Throws:
                return true;
            case Ending::OnClose:
                return notice.m_bClosedByHandle;
            case Ending::AfterTitles:
                // The first title is in the list too, so 3 changes are reached at 4 titles.
                return notice.m_bClosedByHandle ||
                       static_cast<int>(notice.m_titles.size()) > m_nTitleChanges;
        }
        return true;
    };
    // Ending::Throws counts as ended from the start, so the loop below would not run the step;
    // this gives it its one run.
    if (m_ending == Ending::Throws && step) {
        lock.unlock();
        step();
        lock.lock();
    }
    bool reached = true;
    if (step) {
        // A box that never ends would spin here for ever; a countdown needs a few steps.
        constexpr int kMaxSteps = 100000;
        for (int steps = 0; !ended(); ++steps) {
            if (steps == kMaxSteps) {
                reached = false;
                break;
            }
            lock.unlock();
            step();
            lock.lock();
        }
    } else {
        // Waiting releases the lock so that another thread can use the handle; the result is false
        // if the ending is still not reached after kNoticeBound.
        reached = m_changed.wait_for(lock, kNoticeBound, ended);
    }
    if (!reached) {
        // Marks the test as failed without leaving the function, so the caller still gets a return
        // value.
        ADD_FAILURE() << "notice \"" << text << "\" never reached its scripted ending";
    }
    // Cleared before the throw and the returns, so any handle call from here on counts as late.
    m_open[index] = false;
    if (m_ending == Ending::Throws) {
        throw std::runtime_error(m_strThrown);
    }
    // A close through the handle takes precedence over the scripted answer.
    if (m_notices[index].m_bClosedByHandle) {
        return 0;
    }
    // For OnClose, -1 is returned only when the wait gave up, as a closed notice has already
    // returned 0.
    return m_ending == Ending::OnClose ? -1 : m_nAnswer;
}

// Once the notice has ended, the call is counted and changes nothing; before that, the new title
// may complete an AfterTitles ending, so the waiter is woken.
void FakeNoticeWindow::Handle::SetTitle(const std::string& title) {
    std::lock_guard<std::mutex> lock(m_owner.m_mutex);
    if (!m_owner.m_open[m_nIndex]) {
        ++m_owner.m_nLateCalls;
        return;
    }
    m_owner.m_notices[m_nIndex].m_titles.push_back(title);
    m_owner.m_changed.notify_all();
}

void FakeNoticeWindow::Handle::Close() {
    std::lock_guard<std::mutex> lock(m_owner.m_mutex);
    if (!m_owner.m_open[m_nIndex]) {
        ++m_owner.m_nLateCalls;
        return;
    }
    m_owner.m_notices[m_nIndex].m_bClosedByHandle = true;
    m_owner.m_changed.notify_all();
}

// m_threads is shared by all three handlers, so its positions match Commands() only while no other
// kind of call has come in.
void FakeCommandTarget::OnCommand(int commandId, int notification) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_commands.push_back(Command{commandId, notification});
    m_threads.push_back(std::this_thread::get_id());
}

void FakeCommandTarget::OnSessionEnd() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nSessionEnds;
    m_threads.push_back(std::this_thread::get_id());
}

void FakeCommandTarget::OnTrayDoubleClick() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nTrayDoubleClicks;
    m_threads.push_back(std::this_thread::get_id());
}

int FakeCommandTarget::TrayDoubleClicks() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nTrayDoubleClicks;
}

// Returns a copy made under the lock, so the test can read it while other threads still deliver
// commands.
std::vector<FakeCommandTarget::Command> FakeCommandTarget::Commands() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands;
}

int FakeCommandTarget::SessionEnds() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nSessionEnds;
}

std::vector<std::thread::id> FakeCommandTarget::Threads() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_threads;
}

}  // namespace kova::test
