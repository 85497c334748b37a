// The headless stand-ins for a person at the screen: message boxes and notices written as one
// line on standard error and answered at once, dialogs answered as unattended use needs, and
// the tray icon kept as state.
#pragma once

#include <functional>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ports/dialogs.h"
#include "ports/message_boxes.h"
#include "ports/notice_window.h"
#include "ports/tray_icon.h"

namespace kova {

// "[caption] text" on one line (line breaks in the text become blanks); OK, or Yes for a
// Yes/No question.
class CHeadlessMessageBoxes : public IMessageBoxes {
  public:
    explicit CHeadlessMessageBoxes(std::ostream& err = std::cerr) : m_err(err) {}
    int ShowBox(const std::string& caption, const std::string& text, BoxIcon icon,
                BoxButtons buttons) override;

  private:
    std::ostream& m_err;
};

// The same line; a timed notice counts as closed by its time limit (0), an ordinary one is
// answered OK. The handle is never handed out: there is no box to retitle.
class CHeadlessNoticeWindow : public INoticeWindow {
  public:
    explicit CHeadlessNoticeWindow(std::ostream& err = std::cerr) : m_err(err) {}
    int ShowNotice(const std::string& caption, const std::string& title, const std::string& text,
                   const std::function<void(IHandle&)>& onOpen) override;

  private:
    std::ostream& m_err;
};

// "Kova Server Connection" and "Login by Agent ID" end with Cancel; "Kova - Extension
// Selection" with "&Select" on the preselected entry, or Cancel when none is preselected;
// "Login - A R System User" with Login when an answer was given for it (AnswerUserLogin), else
// with Cancel. Each writes "[dialog title] answer" on standard error; a password never.
class CHeadlessDialogs : public IServerConnectionDialog,
                         public IExtensionDialog,
                         public ILoginDialog,
                         public IAgentLoginDialog {
  public:
    explicit CHeadlessDialogs(std::ostream& err = std::cerr) : m_err(err) {}
    // The held password is wiped.
    ~CHeadlessDialogs() override;
    CHeadlessDialogs(const CHeadlessDialogs&) = delete;
    CHeadlessDialogs& operator=(const CHeadlessDialogs&) = delete;

    std::optional<CServerAddress> RunServerConnection(const std::string& portPreset) override;
    CExtensionChoice RunExtensionSelection(const std::vector<std::string>& devices, int preselected,
                                           const std::function<void()>&) override;
    // Logs in with the answer given, which is then used up: the dialog after it cancels again.
    std::optional<CUserLogin> RunUserLogin(const std::string& presetUser) override;
    std::optional<std::string> RunAgentLogin() override;

    // What the next "Login - A R System User" answers, as an agent would type it in; replaces
    // an answer not yet used. Writes "[Login - A R System User] next: Login <user>".
    void AnswerUserLogin(CUserLogin login);

  private:
    std::ostream& m_err;
    std::optional<CUserLogin> m_nextLogin;  // the password in memory only, wiped when done
};

// The icon as state only; the menu is never shown (the console delivers its commands).
class CHeadlessTrayIcon : public ITrayIcon {
  public:
    bool AddIcon(int iconResource, const std::string& tip) override;
    void RemoveIcon() override;
    void SetMenu(const std::vector<CMenuItem>& items, int defaultIndex) override;

    // The menu as the core set it, for the console to choose from.
    const std::vector<CMenuItem>& Menu() const { return m_menu; }
    int MenuDefault() const { return m_nMenuDefault; }

    bool IsShown() const { return m_bShown; }
    int ShownIcon() const { return m_nIcon; }
    const std::string& ShownTip() const { return m_strTip; }

  private:
    bool m_bShown = false;
    int m_nIcon = 0;
    std::string m_strTip;
    std::vector<CMenuItem> m_menu;
    int m_nMenuDefault = -1;
};

}  // namespace kova
