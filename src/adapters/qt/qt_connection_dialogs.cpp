// The server-connection and extension-selection dialogs: built, run modally over the window
// they belong to, read back.
#include "qt_connection_dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "qt_caption_width.h"
#include "qt_dialog_buttons.h"
#include "qt_widget_names.h"
#include "qt_window_owner.h"

namespace kova {
namespace {

// Builds two small modal dialogs, runs each with exec and reads its widgets once it has closed.
// Anything but acceptance gives the empty result: no address, or a default CExtensionChoice. The
// server dialog hands back both texts as typed, even when empty, so checking them is left to the
// caller. The extension dialog replaces the accept button's usual connection, so that pressing it
// with nothing selected calls back to the caller and keeps the dialog open. These numbers go to
// BuddyLabel with the control each label belongs to.
constexpr int kServerHostField = 1009;
constexpr int kServerPortField = 1010;
constexpr int kExtensionList = 1007;
// Both texts are read up to 99 characters.
constexpr int kServerTextLimit = 99;

}  // namespace

std::optional<CServerAddress> CQtConnectionDialogs::RunServerConnection(
    const std::string& portPreset) {
    COwnedWindow<QDialog> owned(m_pMainWindow);
    QDialog& dialog = *owned;
    dialog.setWindowTitle(QStringLiteral("Kova Server Connection"));
    auto* host = new QLineEdit(&dialog);
    auto* port = new QLineEdit(ToQt(portPreset), &dialog);
    host->setMaxLength(kServerTextLimit);
    // Qt also cuts a text that is already in the field: a preset of 120 characters keeps its first
    // 99.
    port->setMaxLength(kServerTextLimit);
    auto* form = new QFormLayout;
    form->addRow(BuddyLabel(QStringLiteral("Kova Server Hostname / IP address"), *host,
                            kServerHostField, &dialog),
                 host);
    form->addRow(BuddyLabel(QStringLiteral("Port"), *port, kServerPortField, &dialog), port);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(AcceptCancelButtons(dialog, QStringLiteral("OK")));
    host->setFocus();
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return CServerAddress{FromQt(host->text()), FromQt(port->text())};
}

// Entries are added one per device in the given order, so the returned index is also an index into
// devices.
CExtensionChoice CQtConnectionDialogs::RunExtensionSelection(
    const std::vector<std::string>& devices, int preselected,
    const std::function<void()>& onSelectWithoutSelection) {
    COwnedWindow<QDialog> owned(m_pMainWindow);
    QDialog& dialog = *owned;
    dialog.setWindowTitle(QStringLiteral("Kova - Extension Selection"));
    auto* list = new QComboBox(&dialog);
    for (const std::string& device : devices) {
        list->addItem(ToQt(device));
    }
    // Needed even without a preselection, because a combo box selects its first entry by itself
    // when filled. With three devices, 2 selects the last, while 3 or -1 selects none.
    list->setCurrentIndex(preselected >= 0 && preselected < list->count() ? preselected : -1);
    auto* row = new QFormLayout;
    row->addRow(BuddyLabel(QStringLiteral("&Tel Extension:"), *list, kExtensionList, &dialog),
                list);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(
        new QLabel(QStringLiteral("Please select your telephone extension"), &dialog));
    layout->addLayout(row);
    QDialogButtonBox* buttons = AcceptCancelButtons(dialog, QStringLiteral("&Select"));
    layout->addWidget(buttons);
    // Without a selection the dialog stays open, the caller's box over it.
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    // Capturing the callback by reference works because exec keeps this function running while the
    // dialog can be pressed. The list is checked again after the callback, which may run the
    // caller's own box and event loop, during which the list could go away.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog,
                     [&dialog, guard = QPointer<QComboBox>(list), &onSelectWithoutSelection] {
                         if (guard && guard->currentIndex() >= 0) {
                             dialog.accept();
                             return;
                         }
                         if (onSelectWithoutSelection) {
                             onSelectWithoutSelection();
                         }
                         if (guard) {
                             guard->setFocus();
                         }
                     });
    list->setFocus();
    // Comes after the rows and buttons are in place, because the minimum size is taken from the
    // finished layout.
    FitCaption(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return CExtensionChoice{};
    }
    // The handler above accepts only with a selection, so the index here is not -1.
    return CExtensionChoice{true, list->currentIndex()};
}

}  // namespace kova
