// The softphone's window: built fresh on each opening, its presses handed to the core.
#include "qt_softphone.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

#include "qt_deliver_later.h"
#include "qt_elided_label.h"
#include "qt_tool_window.h"
#include "qt_widget_names.h"

namespace kova {
namespace {

// Builds the softphone dialog anew for each opening and carries text between its widgets and the
// core's UTF-8 strings. A press goes from the button through the event loop to the
// ISoftphoneButtons given to OpenWindow, which is held by reference and so must outlive the
// window. The widget pointers set by Build are valid just as long as the window, so the accessors
// test m_window, which becomes null by itself, before they touch them. With no window open,
// setters do nothing and getters return empty text, 0 or -1.
constexpr int kDestinationField = 1004;
constexpr int kUserDataField = 1023;
constexpr int kCallsList = 1029;
constexpr int kStatusLine = 1007;
constexpr int kUserDataLine = 1031;

}  // namespace

CQtSoftphone::CQtSoftphone(QWidget* mainWindow) : m_pMainWindow(mainWindow) {}

CQtSoftphone::~CQtSoftphone() {
    CloseWindow();
}

QDialog* CQtSoftphone::Widget() const {
    return m_window.data();
}

void CQtSoftphone::OpenWindow(ISoftphoneButtons& buttons) {
    Build(buttons);
    // Centring fits the size to the layout, so it comes after Build, and before show so that the
    // window does not jump.
    CentreOnAvailableArea(*m_window);
    m_window->show();
}

void CQtSoftphone::Build(ISoftphoneButtons& buttons) {
    // Deletes a window still open, which would otherwise stay on screen with nothing pointing to
    // it.
    CloseWindow();
    // Owned by the main window, not by whichever is active: a dialog that closes would take
    // the softphone along.
    m_window = new CToolWindow([&buttons] { buttons.OnSoftphoneButton(SoftphoneClose); }, nullptr,
                               m_pMainWindow);
    CToolWindow& window = *m_window;
    // The owner's own controls wait while it is open; the owner's events and timers do not.
    window.setWindowModality(Qt::WindowModal);
    window.setWindowTitle(QStringLiteral("Softphone"));
    auto* grid = new QGridLayout(&window);

    m_destination = new QLineEdit(&window);
    m_userData = new QLineEdit(&window);
    m_status = new QLineEdit(&window);
    // A line edit made to look and act like a label: its text cannot be edited, and Tab passes it
    // by.
    m_status->setReadOnly(true);
    m_status->setFrame(false);
    m_status->setFocusPolicy(Qt::NoFocus);
    // No label stands beside the status and user data lines, so they are named here; BuddyLabel
    // names the others.
    NameControl(*m_status, kStatusLine, QStringLiteral("Status"));
    m_userDataLine = new CElidedLabel(&window);
    NameControl(*m_userDataLine, kUserDataLine, QStringLiteral("User data"));
    m_calls = new QListWidget(&window);

    const auto addButton = [&](const QString& text, int id) {
        auto* button = new QPushButton(text, &window);
        NameControl(*button, id, text);
        // The id is captured by value because the handler outlives Build; with the window as
        // context, the connection ends when the window does.
        QObject::connect(button, &QPushButton::clicked, &window, [this, &buttons, id] {
            // Put off until the click has been handled: the core may close the window in reply,
            // which would delete the button inside its own signal.
            DeliverLater(*m_window, [&buttons, id] { buttons.OnSoftphoneButton(id); });
        });
        return button;
    };

    grid->addWidget(BuddyLabel(QStringLiteral("Destination number"), *m_destination,
                               kDestinationField, &window),
                    0, 0, 1, 2);
    grid->addWidget(m_destination, 1, 0, 1, 2);
    m_dial = addButton(QStringLiteral("&Dial"), SoftphoneDial);
    // Enter in a field dials: the window was given no onEnter, so the key reaches QDialog, which
    // clicks the default button.
    m_dial->setDefault(true);
    grid->addWidget(m_dial, 1, 2);
    grid->addWidget(addButton(QStringLiteral("&Answer"), SoftphoneAnswer), 1, 3);
    grid->addWidget(BuddyLabel(QStringLiteral("Optional user data to attach to call"), *m_userData,
                               kUserDataField, &window),
                    2, 0, 1, 2);
    grid->addWidget(m_userData, 3, 0, 1, 4);
    grid->addWidget(addButton(QStringLiteral("Initiate XFer"), SoftphoneInitiateTransfer), 4, 0);
    grid->addWidget(addButton(QStringLiteral("Complete XFer"), SoftphoneCompleteTransfer), 4, 1);
    grid->addWidget(addButton(QStringLiteral("Initiate Conf"), SoftphoneInitiateConference), 4, 2);
    grid->addWidget(addButton(QStringLiteral("Complete Conf"), SoftphoneCompleteConference), 4, 3);
    grid->addWidget(addButton(QStringLiteral("Forward"), SoftphoneForward), 5, 0);
    grid->addWidget(addButton(QStringLiteral("Cancel Fwd"), SoftphoneCancelForward), 5, 1);
    grid->addWidget(BuddyLabel(QStringLiteral("Calls"), *m_calls, kCallsList, &window), 6, 0);
    // The list spans rows 7 and 8 on the left, level with the status line (7) and the user data
    // line (8) on the right.
    grid->addWidget(m_calls, 7, 0, 2, 2);
    grid->addWidget(m_status, 7, 2, 1, 2);
    grid->addWidget(m_userDataLine, 8, 2, 1, 2);
    grid->addWidget(addButton(QStringLiteral("&Close"), SoftphoneClose), 9, 3);
    // At a font height of 16 pixels the list is at most 80 high; more calls scroll.
    m_calls->setMaximumHeight(m_calls->fontMetrics().height() * 5);
    // The four columns share one width, and so the buttons of each row.
    int widest = 0;
    // Must follow the last addButton, or a button would go unmeasured. Hints of 80, 95 and 110
    // pixels give each column at least 110.
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
        widest = std::max(widest, button->sizeHint().width());
    }
    for (int column = 0; column < grid->columnCount(); ++column) {
        grid->setColumnStretch(column, 1);
        grid->setColumnMinimumWidth(column, widest);
    }
}

void CQtSoftphone::CloseWindow() {
    // Not close(), which CToolWindow ignores and reports as a cancel. Deleting null does nothing,
    // so a repeated call, or one after the owner took the window along, is harmless.
    delete m_window.data();
}

// Applies to the open window only; the next opening builds one without the flag, so this has to be
// called again.
void CQtSoftphone::SetTopmost() {
    if (m_window) {
        m_window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        m_window->show();  // changing a flag hides the window
    }
}

void CQtSoftphone::FocusWindow() {
    if (m_window) {
        // Clears just the minimised bit, so that a maximised window comes back maximised.
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    }
}

void CQtSoftphone::SetDestinationText(const std::string& text) {
    if (m_window) {
        m_destination->setText(ToQt(text));
    }
}

std::string CQtSoftphone::DestinationText() const {
    return m_window ? FromQt(m_destination->text()) : std::string();
}

void CQtSoftphone::SelectDestination() {
    if (m_window) {
        m_destination->setFocus();
        m_destination->selectAll();
    }
}

std::string CQtSoftphone::UserDataText() const {
    return m_window ? FromQt(m_userData->text()) : std::string();
}

void CQtSoftphone::SetDialText(const std::string& label) {
    if (m_window) {
        m_dial->setText(ToQt(label));
    }
}

std::string CQtSoftphone::DialText() const {
    // Includes the mnemonic sign: "&Dial" after Build, not "Dial".
    return m_window ? FromQt(m_dial->text()) : std::string();
}

void CQtSoftphone::SetStatusText(const std::string& text) {
    if (m_window) {
        m_status->setText(ToQt(text));
    }
}

void CQtSoftphone::SetUserDataLine(const std::string& text) {
    if (m_window) {
        m_userDataLine->SetFullText(ToQt(text));
    }
}

void CQtSoftphone::AddCallRow(const std::string& text) {
    if (m_window) {
        m_calls->addItem(ToQt(text));
    }
}

void CQtSoftphone::RemoveCallRow(int row) {
    if (m_window && row >= 0 && row < m_calls->count()) {
        // takeItem hands the item's ownership to the caller; the unique_ptr frees it.
        std::unique_ptr<QListWidgetItem> taken(m_calls->takeItem(row));
    }
}

int CQtSoftphone::CallRowCount() const {
    return m_window ? m_calls->count() : 0;
}

std::string CQtSoftphone::CallRowText(int row) const {
    // For a row outside the list, item() gives null, and the text is empty.
    const QListWidgetItem* item = m_window ? m_calls->item(row) : nullptr;
    return item != nullptr ? FromQt(item->text()) : std::string();
}

int CQtSoftphone::SelectedCallRow() const {
    // Asks for the selection, not the current row, since a row can be current without being
    // selected.
    if (!m_window || m_calls->selectedItems().isEmpty()) {
        return -1;
    }
    return m_calls->row(m_calls->selectedItems().front());
}

}  // namespace kova
