// The accept and Cancel buttons shared by the modal dialogs.
#include "qt_dialog_buttons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include "qt_widget_names.h"

namespace kova {

// The box is a child of dialog and is deleted with it; the caller only places it in a layout.
QDialogButtonBox* AcceptCancelButtons(QDialog& dialog, const QString& acceptText) {
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* accept = buttons->addButton(acceptText, QDialogButtonBox::AcceptRole);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    NameControl(*accept, 1, acceptText);
    NameControl(*cancel, 2, cancel->text());
    accept->setDefault(true);
    // Either button ends the caller's exec(), which then returns Accepted or Rejected; the callers
    // read their fields only after Accepted.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

}  // namespace kova
