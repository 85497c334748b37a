// One form window of the desktop help-desk client's stand-in, drawn: the entry id and every
// field as a labelled read-only edit, in the order the stand-in gives. Texts are plain, never
// rich: they come from callers and the server.
#pragma once

#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "ports/remedy_user_screen.h"

class QFormLayout;
class QLineEdit;

namespace kova {

class CQtRemedyFormView : public QWidget {
  public:
    CQtRemedyFormView();

    void Show(const CRemedyFormWindowState& state);
    // Gives the focus field the keyboard focus within the window.
    void FocusField();

    // The edit of a field id, or nullptr; "1" is the entry id's.
    QLineEdit* Edit(const std::string& fieldId) const;

  private:
    void RebuildFields(const std::vector<std::pair<std::string, std::string>>& fields);

    QFormLayout* m_layout;
    QLineEdit* m_entryId;
    std::vector<std::pair<std::string, QLineEdit*>> m_fields;
    std::string m_strFocusField;
};

}  // namespace kova
