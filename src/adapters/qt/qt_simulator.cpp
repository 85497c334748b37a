// The simulator's dialog: modal for the agent over the settings dialog, never for the caller.
#include "qt_simulator.h"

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
namespace {

// Builds the simulator's dialog, where a tester types the data of a call and presses buttons for
// its events. OpenWindow creates the controls and shows them at once; a press reaches the
// ISimulatorButtons object as an id, after which FieldText can read what was typed. The field
// pointers in m_fields belong to the window, so the map is emptied whenever the window is replaced
// or closed. The ISimulatorButtons object is held by reference and must outlive the window.
constexpr int kMultiCallerDisplay = 1017;

}  // namespace

CQtSimulator::CQtSimulator() = default;
CQtSimulator::~CQtSimulator() = default;

QDialog* CQtSimulator::Widget() const {
    return m_window.get();
}

void CQtSimulator::OpenWindow(ISimulatorButtons& buttons) {
    m_fields.clear();
    m_window =
        std::make_unique<CToolWindow>([&buttons] { buttons.OnSimulatorButton(SimulatorClose); });
    CToolWindow& window = *m_window;
    window.setWindowTitle(QStringLiteral("Kova Simulator"));
    window.setWindowModality(Qt::ApplicationModal);
    auto* form = new QFormLayout;
    const struct {
        const char* label;
        int id;
    } fields[] = {{"Caller ID:", SimulatorCallerId}, {"Called ID:", SimulatorCalledId},
                  {"Call ID:", SimulatorCallId},     {"User data:", SimulatorUserData},
                  {"Agent ID:", SimulatorAgentId},   {"Collected digits:", SimulatorDigits}};
    for (const auto& [label, id] : fields) {
        auto* edit = new QLineEdit(&window);
        form->addRow(BuddyLabel(QString::fromLatin1(label), *edit, id, &window), edit);
        // Unlike the settings dialog's fields, these stay enabled, and the id is the key by which
        // FieldText finds them.
        m_fields[id] = edit;
    }
    auto* multiCaller = new QComboBox(&window);
    multiCaller->addItems({QStringLiteral("0"), QStringLiteral("1")});
    form->addRow(BuddyLabel(QStringLiteral("Multi Caller Display"), *multiCaller,
                            kMultiCallerDisplay, &window),
                 multiCaller);

    auto* row = new QHBoxLayout;
    const struct {
        const char* text;
        int id;
    } presses[] = {{"&Ring / Place Call", SimulatorRing},
                   {"&Answer / Connect", SimulatorAnswer},
                   {"&Hangup / Disconnect", SimulatorHangup}};
    for (const auto& [text, id] : presses) {
        auto* button = new QPushButton(QString::fromLatin1(text), &window);
        NameControl(*button, id, button->text());
        // Keeps Enter in a field from setting off a call event.
        button->setAutoDefault(false);
        row->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, &window, [this, &buttons, pressed = id] {
            // The window is looked up when the button is pressed. The connection has that window
            // as its context and ends with it, so m_window is set here.
            DeliverLater(*m_window, [&buttons, pressed] { buttons.OnSimulatorButton(pressed); });
        });
    }
    auto* layout = new QVBoxLayout(&window);
    layout->addLayout(form);
    layout->addLayout(row);
    CentreOnAvailableArea(window);
    window.show();
}

void CQtSimulator::CloseWindow() {
    m_fields.clear();
    m_window.reset();
}

// An unknown id and a closed window both give an empty string, which the caller cannot tell from a
// field left blank.
std::string CQtSimulator::FieldText(int fieldId) const {
    const auto found = m_fields.find(fieldId);
    return found != m_fields.end() ? FromQt(found->second->text()) : std::string();
}

}  // namespace kova
