// The two login dialogs: the user login top-most with the password hidden and focused, the
// agent-id login empty.
#include "qt_login_dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "qt_caption_width.h"
#include "qt_dialog_buttons.h"
#include "qt_widget_names.h"
#include "qt_window_owner.h"

namespace kova {
namespace {

// Builds each login box on demand, runs it modally and turns the outcome into an optional: the
// typed text when the dialog is accepted, nullopt otherwise. Both boxes are put together in the
// same order: fields, labelled form rows, button row, focus, caption fit, then exec. The fields
// are children of the dialog, so they are read before the function returns and the dialog goes.
// Nothing here checks what was typed, so an accepted empty field comes back as an empty string,
// not as nullopt.
constexpr int kUserNameField = 1041;
constexpr int kPasswordField = 1042;
constexpr int kAgentIdField = 1032;
constexpr int kUserTextLimit = 99;
constexpr int kAgentIdLimit = 49;

}  // namespace

std::optional<CUserLogin> CQtLoginDialogs::RunUserLogin(const std::string& presetUser) {
    COwnedWindow<QDialog> owned(m_pMainWindow);
    QDialog& dialog = *owned;
    dialog.setWindowTitle(QStringLiteral("Login - A R System User"));
    // Not hidden behind the help-desk client's or the browser's windows.
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* user = new QLineEdit(&dialog);
    auto* password = new QLineEdit(&dialog);
    user->setMaxLength(kUserTextLimit);
    password->setMaxLength(kUserTextLimit);
    // The length limit applies to the preset too: a stored name of 120 characters shows, and comes
    // back, as its first 99.
    user->setText(ToQt(presetUser));
    password->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(BuddyLabel(QStringLiteral("&User Name:"), *user, kUserNameField, &dialog), user);
    form->addRow(BuddyLabel(QStringLiteral("&Password"), *password, kPasswordField, &dialog),
                 password);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(AcceptCancelButtons(dialog, QStringLiteral("&Login")));
    // The focus goes to the password even when presetUser is empty.
    password->setFocus();
    FitCaption(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return CUserLogin{FromQt(user->text()), FromQt(password->text())};
}

std::optional<std::string> CQtLoginDialogs::RunAgentLogin() {
    COwnedWindow<QDialog> owned(m_pMainWindow);
    QDialog& dialog = *owned;
    dialog.setWindowTitle(QStringLiteral("Login by Agent ID"));
    auto* agentId = new QLineEdit(&dialog);
    agentId->setMaxLength(kAgentIdLimit);
    auto* form = new QFormLayout;
    form->addRow(BuddyLabel(QStringLiteral("&AgentID"), *agentId, kAgentIdField, &dialog), agentId);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(AcceptCancelButtons(dialog, QStringLiteral("Login")));
    agentId->setFocus();
    FitCaption(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // exec only hides the dialog when it ends, so the field can still be read here.
    return FromQt(agentId->text());
}

}  // namespace kova
