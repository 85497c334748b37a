// Fakes of the user-interface ports for presenter tests: they record what was shown and answer
// from a script, so a test reads back every box, dialog, title and control state.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ports/commands.h"
#include "ports/dialogs.h"
#include "ports/main_window_view.h"
#include "ports/message_boxes.h"
#include "ports/notice_window.h"
#include "ports/tray_icon.h"

namespace kova::test {

struct RecordedBox {
    std::string m_strCaption;
    std::string m_strText;
    BoxIcon m_icon = BoxIcon::None;
    BoxButtons m_buttons = BoxButtons::Ok;

    friend bool operator==(const RecordedBox&, const RecordedBox&) = default;
};

// Main thread only, as the port. Unscripted boxes answer OK, or Yes for Yes/No.
class FakeMessageBoxes : public IMessageBoxes {
  public:
    // The next unscripted box answers answer; whileOpen, if given, runs while that box is open
    // (for event handling entered again from inside a box; it may show boxes itself).
    void Script(int answer, std::function<void()> whileOpen = {});
    const std::vector<RecordedBox>& Boxes() const { return m_boxes; }
    std::vector<std::string> Texts() const;

    int ShowBox(const std::string& caption, const std::string& text, BoxIcon icon,
                BoxButtons buttons) override;

  private:
    struct Answer {
        int m_nAnswer;
        std::function<void()> m_whileOpen;
    };
    std::deque<Answer> m_script;
    std::vector<RecordedBox> m_boxes;
};

// The four dialogs. Unscripted runs end with Cancel.
class FakeDialogs : public IServerConnectionDialog,
                    public IExtensionDialog,
                    public ILoginDialog,
                    public IAgentLoginDialog {
  public:
    struct ExtensionRun {
        std::vector<std::string> m_devices;
        int m_nPreselected = -1;
    };

    void ScriptServerConnection(std::optional<CServerAddress> result);
    void ScriptExtension(CExtensionChoice choice);
    void ScriptUserLogin(std::optional<CUserLogin> result);
    void ScriptAgentLogin(std::optional<std::string> result);
    // Unscripted extension runs end with "&Select" on the preselected row instead of Cancel.
    void SelectPreselection() { m_bSelectPreselection = true; }
    // Runs inside every dialog, as the messages a modal dialog lets through.
    void SetWhileOpen(std::function<void()> whileOpen) { m_whileOpen = std::move(whileOpen); }

    // What each dialog was shown with, one entry a run.
    const std::vector<std::string>& ServerConnectionPortPresets() const { return m_portPresets; }
    const std::vector<ExtensionRun>& ExtensionRuns() const { return m_extensionRuns; }
    const std::vector<std::string>& UserLoginPresets() const { return m_presetUsers; }
    int AgentLoginRuns() const { return m_nAgentLoginRuns; }

    std::optional<CServerAddress> RunServerConnection(const std::string& portPreset) override;
    // As a dialog that cannot stay open: "&Select" without a selection is returned.
    CExtensionChoice RunExtensionSelection(const std::vector<std::string>& devices, int preselected,
                                           const std::function<void()>&) override;
    std::optional<CUserLogin> RunUserLogin(const std::string& presetUser) override;
    std::optional<std::string> RunAgentLogin() override;

  private:
    void WhileOpen() const {
        if (m_whileOpen) {
            m_whileOpen();
        }
    }

    std::function<void()> m_whileOpen;
    bool m_bSelectPreselection = false;
    std::deque<std::optional<CServerAddress>> m_serverScript;
    std::deque<CExtensionChoice> m_extensionScript;
    std::deque<std::optional<CUserLogin>> m_userScript;
    std::deque<std::optional<std::string>> m_agentScript;
    std::vector<std::string> m_portPresets;
    std::vector<ExtensionRun> m_extensionRuns;
    std::vector<std::string> m_presetUsers;
    int m_nAgentLoginRuns = 0;
};

// The main window's controls as plain state, starting as the window does: hidden, no rows,
// empty fields, "&Connect", nothing selected, client type disabled.
class FakeMainWindow : public IDeviceListView,
                       public IServerFieldsView,
                       public IPreferencesView,
                       public IWindowView {
  public:
    // Rows outside the list read as empty and unticked; writes to them do nothing.
    void ClearDevices() override;
    void AddDevice(const std::string& text) override;
    int DeviceCount() const override;
    std::string DeviceText(int row) const override;
    bool IsDeviceChecked(int row) const override;
    void SetDeviceChecked(int row, bool checked) override;
    void SetDeviceStatus(int row, const std::string& status) override;
    std::string DeviceStatus(int row) const;

    void SetHostText(const std::string& text) override { m_strHost = text; }
    std::string HostText() const override { return m_strHost; }
    void SetPortText(const std::string& text) override { m_strPort = text; }
    std::string PortText() const override { return m_strPort; }
    void SetConnectText(const std::string& text) override { m_strConnect = text; }
    std::string ConnectText() const override { return m_strConnect; }

    // A selection outside the choices selects none (-1).
    void SelectPlacement(int placement) override;
    int SelectedPlacement() const override { return m_nPlacement; }
    void SelectLoggingLevel(int level) override;
    int SelectedLoggingLevel() const override { return m_nLoggingLevel; }
    void SelectClientType(int clientType) override;
    int SelectedClientType() const override { return m_nClientType; }
    void EnableClientType(bool enabled) override { m_bClientTypeEnabled = enabled; }
    bool IsClientTypeEnabled() const { return m_bClientTypeEnabled; }

    void ShowWindow() override;
    void HideWindow() override { m_bVisible = false; }
    bool IsWindowVisible() const override { return m_bVisible; }
    int ShowCount() const { return m_nShowCount; }

  private:
    struct Row {
        std::string m_strText;
        bool m_bChecked = false;
        std::string m_strStatus;
    };
    const Row* RowAt(int row) const;
    Row* RowAt(int row);

    std::vector<Row> m_rows;
    std::string m_strHost;
    std::string m_strPort;
    std::string m_strConnect = "&Connect";
    int m_nPlacement = -1;
    int m_nLoggingLevel = -1;
    int m_nClientType = -1;
    bool m_bClientTypeEnabled = false;
    bool m_bVisible = false;
    int m_nShowCount = 0;
};

class FakeTrayIcon : public ITrayIcon {
  public:
    struct Change {
        bool m_bAdd;  // false: RemoveIcon
        int m_nIcon;
        std::string m_strTip;

        friend bool operator==(const Change&, const Change&) = default;
    };
    struct MenuSet {
        std::vector<CMenuItem> m_items;
        int m_nDefault;
    };

    // While set, AddIcon fails (and shows nothing).
    void FailAddIcon(bool fail) { m_bFailAdd = fail; }

    const std::vector<Change>& Changes() const { return m_changes; }
    // Every SetMenu, in order; and whether the icon was added before the first.
    const std::vector<MenuSet>& Menus() const { return m_menus; }
    bool WasAddedBeforeTheMenu() const { return m_bAddedBeforeMenu; }
    // The menu last set, as the icon opens it; empty with -1 before any.
    std::vector<CMenuItem> Menu() const;
    int MenuDefault() const { return m_menus.empty() ? -1 : m_menus.back().m_nDefault; }
    bool IsShown() const { return m_bShown; }
    int ShownIcon() const { return m_nIcon; }
    const std::string& ShownTip() const { return m_strTip; }

    bool AddIcon(int iconResource, const std::string& tip) override;
    void RemoveIcon() override;
    void SetMenu(const std::vector<CMenuItem>& items, int defaultIndex) override;

  private:
    bool m_bFailAdd = false;
    bool m_bAddedBeforeMenu = false;
    std::vector<Change> m_changes;
    std::vector<MenuSet> m_menus;
    bool m_bShown = false;
    int m_nIcon = 0;
    std::string m_strTip;
};

// Records every notice with its titles. How a notice ends is scripted: at once with an
// answer (the default, OK), when its handle closes it, as an agent who answers after
// watching a number of title changes, or by throwing once it is up. While it waits for its
// ending it runs the step given to WhileOpen, as a modal box runs the main loop's timers.
class FakeNoticeWindow : public INoticeWindow {
  public:
    struct Notice {
        std::string m_strCaption;
        std::string m_strText;
        bool m_bTimed = false;              // onOpen was given
        std::vector<std::string> m_titles;  // the first title, then every change
        bool m_bClosedByHandle = false;
    };

    void AnswerAtOnce(int answer);
    void WaitForClose();
    void AnswerAfterTitleChanges(int changes, int answer);
    // Throws std::runtime_error(what) after onOpen (and one step) instead of answering.
    void ThrowWhenUp(const std::string& what);
    // Called again and again while a notice waits for its ending; without it the notice
    // waits for its handle to be used from another thread.
    void WhileOpen(std::function<void()> step);

    std::vector<Notice> Notices() const;
    // Handle calls that came after ShowNotice had returned; a correct watcher makes none.
    int LateCalls() const;

    int ShowNotice(const std::string& caption, const std::string& title, const std::string& text,
                   const std::function<void(IHandle&)>& onOpen) override;

  private:
    // Each notice its own, as a box inside a box is another box; kept after it closes, so that
    // late calls are counted rather than made on a handle that is gone.
    class Handle : public IHandle {
      public:
        Handle(FakeNoticeWindow& owner, std::size_t index) : m_owner(owner), m_nIndex(index) {}
        void SetTitle(const std::string& title) override;
        void Close() override;

      private:
        FakeNoticeWindow& m_owner;
        const std::size_t m_nIndex;  // of its notice in m_notices
    };
    enum class Ending { AtOnce, OnClose, AfterTitles, Throws };

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    Ending m_ending = Ending::AtOnce;
    int m_nAnswer = AnswerOk;
    int m_nTitleChanges = 0;
    std::string m_strThrown;
    std::function<void()> m_whileOpen;
    std::vector<Notice> m_notices;
    std::vector<bool> m_open;  // per notice
    int m_nLateCalls = 0;
    std::deque<Handle> m_handles;  // per notice
};

// Records the commands and session ends delivered to it, with the thread they came on.
class FakeCommandTarget : public ICommandTarget {
  public:
    struct Command {
        int m_nId;
        int m_nNotification;

        friend bool operator==(const Command&, const Command&) = default;
    };

    void OnCommand(int commandId, int notification) override;
    void OnSessionEnd() override;
    void OnTrayDoubleClick() override;

    std::vector<Command> Commands() const;
    int TrayDoubleClicks() const;
    int SessionEnds() const;
    // The threads the calls came on, in order.
    std::vector<std::thread::id> Threads() const;

  private:
    mutable std::mutex m_mutex;
    std::vector<Command> m_commands;
    int m_nSessionEnds = 0;
    int m_nTrayDoubleClicks = 0;
    std::vector<std::thread::id> m_threads;
};

}  // namespace kova::test
