// The headless boxes, notices, dialogs and tray icon.
#include "adapters/headless/headless_ui.h"

#include "foundation/line_text.h"
#include "foundation/wipe_secret.h"

namespace kova {
namespace {

// One line per box, so that a reader of standard error can take it line by line.
void WriteLine(std::ostream& err, const std::string& caption, const std::string& text) {
    std::string line = "[" + caption + "] ";
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        // Drops the first half of a CR LF pair so that it yields one blank, not two: "a\r\nb"
        // becomes "a b". A lone CR or LF becomes a blank too.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        line += text[i] == '\n' || text[i] == '\r' ? ' ' : text[i];
    }
    // Nor may anything else of a server's text reach a terminal reading it.
    err << OneLineText(std::move(line)) << '\n' << std::flush;
}

}  // namespace

int CHeadlessMessageBoxes::ShowBox(const std::string& caption, const std::string& text, BoxIcon,
                                   BoxButtons buttons) {
    WriteLine(m_err, caption, text);
    // Returns without waiting, so the caller goes on as if a person had agreed; button sets other
    // than YesNo get AnswerOk.
    return buttons == BoxButtons::YesNo ? AnswerYes : AnswerOk;
}

int CHeadlessNoticeWindow::ShowNotice(const std::string& caption, const std::string&,
                                      const std::string& text,
                                      const std::function<void(IHandle&)>& onOpen) {
    WriteLine(m_err, caption, text);
    // onOpen is tested but not called: its presence is what marks a notice as timed. The window
    // title is left out of the line.
    return onOpen ? 0 : AnswerOk;
}

std::optional<CServerAddress> CHeadlessDialogs::RunServerConnection(const std::string&) {
    WriteLine(m_err, "Kova Server Connection", "Cancel");
    return std::nullopt;
}

CExtensionChoice CHeadlessDialogs::RunExtensionSelection(const std::vector<std::string>& devices,
                                                         int preselected,
                                                         const std::function<void()>&) {
    // Guards the index used below: with three devices 0 to 2 are taken, while -1 and 3 cancel. An
    // empty list cancels whatever is preselected.
    if (preselected < 0 || preselected >= static_cast<int>(devices.size())) {
        WriteLine(m_err, "Kova - Extension Selection", "Cancel");
        return CExtensionChoice{};
    }
    WriteLine(m_err, "Kova - Extension Selection",
              "Select " + devices[static_cast<std::size_t>(preselected)]);
    return CExtensionChoice{true, preselected};
}

CHeadlessDialogs::~CHeadlessDialogs() {
    // An answer that was never used still holds its password; it is overwritten here, before the
    // member's own destruction frees the string.
    if (m_nextLogin) {
        WipeSecret(m_nextLogin->m_strPassword);
    }
}

std::optional<CUserLogin> CHeadlessDialogs::RunUserLogin(const std::string&) {
    if (!m_nextLogin) {
        WriteLine(m_err, "Login - A R System User", "Cancel");
        return std::nullopt;
    }
    // Copied, not moved: a moved short string may leave its bytes behind.
    CUserLogin login = *m_nextLogin;
    // The wipe must come before reset, which destroys the string and would leave nothing to
    // overwrite. From here on the password lives in the returned copy, which is the caller's to
    // wipe.
    WipeSecret(m_nextLogin->m_strPassword);
    m_nextLogin.reset();
    WriteLine(m_err, "Login - A R System User", "Login " + login.m_strUser);
    return login;
}

void CHeadlessDialogs::AnswerUserLogin(CUserLogin login) {
    if (m_nextLogin) {
        // The old password is wiped before the assignment, which may release its buffer with the
        // bytes still in it.
        WipeSecret(m_nextLogin->m_strPassword);
    }
    m_nextLogin = login;
    // The parameter is a copy of its own, so it needs its own wipe once the member holds the
    // answer. The line below reads the user from the member and leaves the password out.
    WipeSecret(login.m_strPassword);
    WriteLine(m_err, "Login - A R System User", "next: Login " + m_nextLogin->m_strUser);
}

std::optional<std::string> CHeadlessDialogs::RunAgentLogin() {
    WriteLine(m_err, "Login by Agent ID", "Cancel");
    return std::nullopt;
}

bool CHeadlessTrayIcon::AddIcon(int iconResource, const std::string& tip) {
    // Adding again replaces icon and tip, and always succeeds.
    m_bShown = true;
    m_nIcon = iconResource;
    m_strTip = tip;
    return true;
}

void CHeadlessTrayIcon::RemoveIcon() {
    // Just the shown flag changes; icon, tip and menu keep their last values.
    m_bShown = false;
}

void CHeadlessTrayIcon::SetMenu(const std::vector<CMenuItem>& items, int defaultIndex) {
    // Replaces the whole menu with a copy; a reference from Menu() sees the new items, but
    // iterators into the old ones may no longer hold.
    m_menu = items;
    m_nMenuDefault = defaultIndex;
}

}  // namespace kova
