// A stand-in form window's fields: rows made when the set of fields changes, texts set in place
// as the pop writes them.
#include "qt_remedy_form_view.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "qt_widget_names.h"

namespace kova {

namespace {

QLineEdit* ReadOnlyEdit(const QString& name) {
    auto* edit = new QLineEdit;
    edit->setReadOnly(true);
    edit->setAccessibleName(name);
    edit->setMinimumWidth(260);
    return edit;
}

QLabel* PlainLabel(const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(buddy);
    return label;
}

// The start of a long value shows, as after the desktop client fills a field.
void SetShownText(QLineEdit& edit, const std::string& text) {
    const QString shown = ToQt(text);
    if (edit.text() != shown) {
        edit.setText(shown);
        edit.setCursorPosition(0);
    }
}

}  // namespace

CQtRemedyFormView::CQtRemedyFormView() : m_layout(new QFormLayout(this)) {
    m_entryId = ReadOnlyEdit(QStringLiteral("Entry ID"));
    m_layout->addRow(PlainLabel(QStringLiteral("Entry ID"), m_entryId), m_entryId);
}

void CQtRemedyFormView::Show(const CRemedyFormWindowState& state) {
    SetShownText(*m_entryId, state.m_strEntryId);
    bool sameFields = state.m_fields.size() == m_fields.size();
    for (std::size_t i = 0; sameFields && i < m_fields.size(); ++i) {
        sameFields = m_fields[i].first == state.m_fields[i].first;
    }
    if (!sameFields) {
        RebuildFields(state.m_fields);
    }
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        SetShownText(*m_fields[i].second, state.m_fields[i].second);
    }
    m_strFocusField = state.m_strFocusField;
}

void CQtRemedyFormView::RebuildFields(
    const std::vector<std::pair<std::string, std::string>>& fields) {
    while (m_layout->rowCount() > 1) {
        m_layout->removeRow(1);
    }
    m_fields.clear();
    for (const auto& [id, value] : fields) {
        QLineEdit* edit = ReadOnlyEdit(ToQt(id));
        QLabel* label = PlainLabel(ToQt(id), edit);
        m_layout->addRow(label, edit);
        // A layout shows the new row only when the event loop next runs; the pop is still on.
        label->show();
        edit->show();
        m_fields.emplace_back(id, edit);
    }
}

void CQtRemedyFormView::FocusField() {
    if (QLineEdit* edit = Edit(m_strFocusField)) {
        edit->setFocus(Qt::OtherFocusReason);
    }
}

QLineEdit* CQtRemedyFormView::Edit(const std::string& fieldId) const {
    if (fieldId == "1") {
        return m_entryId;
    }
    for (const auto& [id, edit] : m_fields) {
        if (id == fieldId) {
            return edit;
        }
    }
    return nullptr;
}

}  // namespace kova
