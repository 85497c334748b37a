// The settings dialog: modal for the agent, never for the caller; Save and Cancel are keys.
#include "qt_settings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "qt_deliver_later.h"
#include "qt_tool_window.h"
#include "qt_widget_names.h"

namespace kova {

// Builds the settings dialog and passes its buttons and keys on as ids to the ISettingsButtons
// given at opening. OpenWindow creates the controls without showing them, so the caller can fill
// the pop types and fields before ShowWindow brings the dialog up. The window owns the controls;
// the raw pointers to them are good only while m_window is set, which is what the other methods
// test. The ISettingsButtons object is held by reference and must outlive the window.
CQtSettings::CQtSettings() = default;
CQtSettings::~CQtSettings() = default;

QDialog* CQtSettings::Widget() const {
    return m_window.get();
}

void CQtSettings::OpenWindow(ISettingsButtons& buttons) {
    // The map's pointers belong to the window that is about to be replaced, so they are dropped
    // before it goes.
    m_fields.clear();
    // "&Save" and "Cancel" are not shown: Enter saves, Esc and the close box cancel.
    m_window =
        std::make_unique<CToolWindow>([&buttons] { buttons.OnSettingsButton(SettingsCancel); },
                                      [&buttons] { buttons.OnSettingsButton(SettingsSave); });
    CToolWindow& window = *m_window;
    window.setWindowTitle(QStringLiteral("Kova for Remedy Settings"));
    window.setWindowModality(Qt::ApplicationModal);

    auto* form = new QFormLayout;
    m_popType = new QComboBox(&window);
    form->addRow(
        BuddyLabel(QStringLiteral("Screen Pop Type"), *m_popType, SettingsPopType, &window),
        m_popType);
    const struct {
        const char* label;
        int id;
    } fields[] = {{"Remedy Server Name", SettingsRemedyServer},
                  {"Remedy Form Name", SettingsFormName},
                  {"Caller ID", SettingsCallerId},
                  {"Called ID", SettingsCalledId},
                  {"Call ID", SettingsCallId},
                  {"Ringing Timestamp", SettingsRingingTimestamp},
                  {"Connected Timestamp", SettingsConnectedTimestamp},
                  {"Disconnected Timestamp", SettingsDisconnectedTimestamp},
                  {"Focus Field", SettingsFocusField},
                  {"User data", SettingsUserData}};
    for (const auto& [label, id] : fields) {
        auto* edit = new QLineEdit(&window);
        // The agent can read these fields but not edit them; their text comes through
        // SetFieldText, which finds them by id.
        edit->setEnabled(false);
        form->addRow(BuddyLabel(QString::fromLatin1(label), *edit, id, &window), edit);
        m_fields[id] = edit;
    }

    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* help = new QPushButton(QStringLiteral("&Help"), &window);
    m_simulator = new QPushButton(QStringLiteral("&Simulator"), &window);
    m_simulator->setEnabled(false);
    // The int{...} casts give both pairs the same type, without which the braced list could not be
    // looped over.
    for (const auto& [button, id] :
         {std::pair{help, int{SettingsHelp}}, std::pair{m_simulator, int{SettingsSimulator}}}) {
        NameControl(*button, id, button->text());
        // Push buttons in a QDialog are auto-default, so Enter could press Help or Simulator
        // instead of saving.
        button->setAutoDefault(false);
        row->addWidget(button);
        // The id is copied under a new name because C++17 does not let a lambda capture a
        // structured binding directly.
        QObject::connect(button, &QPushButton::clicked, &window, [this, &buttons, pressed = id] {
            DeliverLater(*m_window, [&buttons, pressed] { buttons.OnSettingsButton(pressed); });
        });
    }
    auto* layout = new QVBoxLayout(&window);
    layout->addLayout(form);
    layout->addLayout(row);
}

void CQtSettings::ShowWindow() {
    if (m_window) {
        CentreOnAvailableArea(*m_window);
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    }
}

void CQtSettings::CloseWindow() {
    m_fields.clear();
    m_window.reset();
}

void CQtSettings::AddPopType(const std::string& text) {
    if (m_window) {
        m_popType->addItem(ToQt(text));
    }
}

// Indexes follow the order of the AddPopType calls, from 0, so the entries must be added first. An
// index of -1 leaves nothing selected.
void CQtSettings::SelectPopType(int index) {
    if (m_window) {
        m_popType->setCurrentIndex(index);
    }
}

int CQtSettings::SelectedPopType() const {
    return m_window ? m_popType->currentIndex() : -1;
}

// An unknown id is ignored, and so is any id while no window is open, for the map is empty then.
void CQtSettings::SetFieldText(int fieldId, const std::string& text) {
    const auto found = m_fields.find(fieldId);
    if (found != m_fields.end()) {
        found->second->setText(ToQt(text));
    }
}

void CQtSettings::EnableSimulator(bool enabled) {
    if (m_window) {
        m_simulator->setEnabled(enabled);
    }
}

}  // namespace kova
