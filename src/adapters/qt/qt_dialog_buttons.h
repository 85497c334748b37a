// The button row of a small dialog: the accepting button (the default, id 1) and "Cancel"
// (id 2), accepting and rejecting the dialog.
#pragma once

#include <QString>

class QDialog;
class QDialogButtonBox;

namespace kova {

QDialogButtonBox* AcceptCancelButtons(QDialog& dialog, const QString& acceptText);

}  // namespace kova
