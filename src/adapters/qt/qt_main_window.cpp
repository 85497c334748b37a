// The main window's controls and what they send: each button its command, each combo box its
// selection change, Esc and the close box "Cancel".
#include "qt_main_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ports/tray_icon.h"
#include "qt_icons.h"
#include "qt_widget_names.h"

namespace kova {
namespace {

// Builds the main window once, in the constructor, and then serves as a thin layer over its
// widgets: the setters and getters read and write the controls directly, so no second copy of
// their state is kept. What the agent does travels the other way, from a widget's signal or the
// window's reject through Command to the target, if one is set. Device rows, placements and combo
// box entries are all addressed by index from 0, and a selection of -1 means none. Hiding normally
// takes the window off the screen, but minimises it once StandInForTray has been called.
constexpr int kDeviceList = 1002;
constexpr int kHostField = 1040;
constexpr int kPortField = 1003;
constexpr int kFirstPlacement = 1009;
constexpr int kDeviceColumnWidth = 300;
constexpr int kStatusColumnPadding = 15;

}  // namespace

// Esc and the close box are the "Cancel" command: the core decides to hide.
class CQtMainWindow::CWindow : public QDialog {
  public:
    explicit CWindow(CQtMainWindow& owner) : m_owner(owner) {}
    // QDialog calls this for Esc. The base version is not called, so the window stays up until the
    // command's receiver, or Command itself when there is none, hides it.
    void reject() override { m_owner.Command(CmdCancel, NotifyNone); }

  protected:
    // The event is ignored first so that Qt does not close the window by itself; the close box
    // then takes the same path as Esc.
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        reject();
    }

  private:
    // Stays valid because the owner holds this window in a unique_ptr and so outlives it.
    CQtMainWindow& m_owner;
};

// The window gets a reference to an owner still under construction, which is fine as its
// constructor only stores it. BuildControls has to run in the body: the control pointers are
// declared after m_dialog, and their nullptr initialisers would overwrite anything set earlier.
CQtMainWindow::CQtMainWindow() : m_dialog(std::make_unique<CWindow>(*this)) {
    m_dialog->setWindowTitle(QStringLiteral("Kova for Remedy"));
    m_dialog->setWindowIcon(ProgramIcon(IconUnregistered));
    BuildControls();
}

// Defined here, where CWindow is complete; the header only declares it, and unique_ptr needs the
// full type to delete it.
CQtMainWindow::~CQtMainWindow() = default;

QDialog& CQtMainWindow::Widget() {
    return *m_dialog;
}

// With no target, only CmdCancel has an effect; CmdClose or CmdApply, for instance, is dropped.
void CQtMainWindow::Command(int commandId, int notification) {
    if (m_pTarget != nullptr) {
        m_pTarget->OnCommand(commandId, notification);
    } else if (commandId == CmdCancel) {
        HideWindow();
    }
}

// Must run exactly once, before any other method touches a control, since those use the pointers
// set here without a null check. The window owns the widgets through Qt's parent links, so the raw
// pointers last as long as m_dialog and must not be deleted by hand.
void CQtMainWindow::BuildControls() {
    QDialog& window = *m_dialog;
    auto* layout = new QVBoxLayout(&window);

    auto* deviceBox = new QGroupBox(QStringLiteral("Telephony Devices"), &window);
    m_devices = new QTreeWidget(deviceBox);
    NameControl(*m_devices, kDeviceList, deviceBox->title());
    m_devices->setColumnCount(2);
    m_devices->setHeaderLabels({QStringLiteral("Telephony Device"), QStringLiteral("Status")});
    m_devices->setRootIsDecorated(false);
    m_devices->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Fixed widths: the space right of "Status" stays empty rather than widen it.
    QHeaderView& header = *m_devices->header();
    header.setStretchLastSection(false);
    m_devices->setColumnWidth(0, kDeviceColumnWidth);
    // Measured in the header's own font so that the title fits: if "Status" is 40 pixels wide, the
    // column gets 55.
    m_devices->setColumnWidth(
        1, header.fontMetrics().horizontalAdvance(QStringLiteral("Status")) + kStatusColumnPadding);
    // Gives 420 pixels, enough for the 300 of the first column plus room for the status column.
    m_devices->setMinimumWidth(kDeviceColumnWidth + 120);
    (new QVBoxLayout(deviceBox))->addWidget(m_devices);
    layout->addWidget(deviceBox);

    auto* placementBox = new QGroupBox(QStringLiteral("Dial Window Placement"), &window);
    auto* placementLayout = new QHBoxLayout(placementBox);
    // The group is exclusive by default, so ticking one placement unticks the previous one.
    m_placement = new QButtonGroup(&window);
    const QString placements[] = {QStringLiteral("&Top Left"), QStringLiteral("Top &Right"),
                                  QStringLiteral("&Middle"), QStringLiteral("&Bottom Left"),
                                  QStringLiteral("B&ottom Right")};
    // Each button carries two numbers: its control id counts from kFirstPlacement, while its group
    // id is the plain index that SelectPlacement and SelectedPlacement use. "Bottom Left" at index
    // 3 is control 1012 and placement 3. The bound must match the length of placements, and
    // reordering the captions changes what each number means.
    for (int index = 0; index < 5; ++index) {
        auto* button = new QRadioButton(placements[index], placementBox);
        NameControl(*button, kFirstPlacement + index, placements[index]);
        m_placement->addButton(button, index);
        placementLayout->addWidget(button);
    }
    layout->addWidget(placementBox);

    auto* grid = new QGridLayout;
    m_host = new QLineEdit(&window);
    m_port = new QLineEdit(&window);
    grid->addWidget(BuddyLabel(QStringLiteral("Kova Server Hostname / IP address"), *m_host,
                               kHostField, &window),
                    0, 0);
    grid->addWidget(m_host, 0, 1);
    grid->addWidget(BuddyLabel(QStringLiteral("Port"), *m_port, kPortField, &window), 0, 2);
    grid->addWidget(m_port, 0, 3);
    m_connect = new QPushButton(QStringLiteral("&Connect"), &window);
    NameControl(*m_connect, CmdConnect, m_connect->text());
    grid->addWidget(m_connect, 0, 4);

    m_loggingLevel = new QComboBox(&window);
    // The order is the meaning: SelectLoggingLevel and SelectedLoggingLevel pass the index on, so
    // "Minimal" is 0 and "Full" is 1.
    m_loggingLevel->addItems({QStringLiteral("Minimal"), QStringLiteral("Full")});
    // Nothing is selected until the core selects the saved choice.
    m_loggingLevel->setCurrentIndex(-1);
    grid->addWidget(
        BuddyLabel(QStringLiteral("Logging Level"), *m_loggingLevel, CmdOutputLogLevel, &window), 1,
        0);
    grid->addWidget(m_loggingLevel, 1, 1);
    auto* deleteLog = new QPushButton(QStringLiteral("Delete Log"), &window);
    NameControl(*deleteLog, CmdDeleteLog, deleteLog->text());
    // Spans one row and two columns, so the button lies under the port's label and field.
    grid->addWidget(deleteLog, 1, 2, 1, 2);

    m_clientType = new QComboBox(&window);
    // As with the logging level, the index is the value: "Thick" is 0 and "Thin" is 1.
    m_clientType->addItems({QStringLiteral("Thick"), QStringLiteral("Thin")});
    m_clientType->setCurrentIndex(-1);
    // Usable once the core has connected to the server.
    m_clientType->setEnabled(false);
    grid->addWidget(
        BuddyLabel(QStringLiteral("Remedy Client Type"), *m_clientType, CmdClientType, &window), 2,
        0);
    grid->addWidget(m_clientType, 2, 1);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const struct {
        const char* text;
        int id;
    } rowButtons[] = {{"&Settings", CmdSettings},
                      {"&Close", CmdClose},
                      {"Cancel", CmdCancel},
                      {"&Apply", CmdApply}};
    for (const auto& [text, id] : rowButtons) {
        auto* button = new QPushButton(QString::fromLatin1(text), &window);
        NameControl(*button, id, button->text());
        // Makes Apply the button that Enter presses, unless the focus is on another push button.
        button->setDefault(id == CmdApply);
        buttons->addWidget(button);
        // The id is copied into a capture of its own, as the lambda runs long after the loop's
        // variables have gone. Using the window as context ends the connection together with it.
        QObject::connect(button, &QPushButton::clicked, &window,
                         [this, commandId = id] { Command(commandId, NotifyNone); });
    }
    layout->addLayout(buttons);

    QObject::connect(m_connect, &QPushButton::clicked, &window,
                     [this] { Command(CmdConnect, NotifyNone); });
    QObject::connect(deleteLog, &QPushButton::clicked, &window,
                     [this] { Command(CmdDeleteLog, NotifyNone); });
    // Only the agent's choice is a command; the core's own selections are not.
    QObject::connect(m_loggingLevel, &QComboBox::activated, &window,
                     [this] { Command(CmdOutputLogLevel, NotifySelectionChanged); });
    QObject::connect(m_clientType, &QComboBox::activated, &window,
                     [this] { Command(CmdClientType, NotifySelectionChanged); });
}

// Deletes the items as well, so rows count from 0 again and earlier row numbers no longer hold.
void CQtMainWindow::ClearDevices() {
    m_devices->clear();
}

// Passing the tree to the item's constructor appends it and hands over ownership; the new row is
// therefore the DeviceCount from before the call. The status column stays blank until
// SetDeviceStatus fills it.
void CQtMainWindow::AddDevice(const std::string& text) {
    auto* item = new QTreeWidgetItem(m_devices, {ToQt(text), QString()});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Needed even though it looks like a default: Qt draws no check box for an item that has never
    // been given a check state.
    item->setCheckState(0, Qt::Unchecked);
}

int CQtMainWindow::DeviceCount() const {
    return m_devices->topLevelItemCount();
}

std::string CQtMainWindow::DeviceText(int row) const {
    // topLevelItem returns null for a row out of range, such as -1 or DeviceCount(), and the
    // caller then gets an empty string.
    const QTreeWidgetItem* item = m_devices->topLevelItem(row);
    return item != nullptr ? FromQt(item->text(0)) : std::string();
}

bool CQtMainWindow::IsDeviceChecked(int row) const {
    const QTreeWidgetItem* item = m_devices->topLevelItem(row);
    // False means either unticked or no such row; callers that need to tell them apart must
    // compare with DeviceCount.
    return item != nullptr && item->checkState(0) == Qt::Checked;
}

void CQtMainWindow::SetDeviceChecked(int row, bool checked) {
    // A row that does not exist is ignored; SetDeviceStatus treats it in the same way.
    if (QTreeWidgetItem* item = m_devices->topLevelItem(row)) {
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
}

void CQtMainWindow::SetDeviceStatus(int row, const std::string& status) {
    if (QTreeWidgetItem* item = m_devices->topLevelItem(row)) {
        item->setText(1, ToQt(status));
    }
}

void CQtMainWindow::SetHostText(const std::string& text) {
    m_host->setText(ToQt(text));
}
std::string CQtMainWindow::HostText() const {
    return FromQt(m_host->text());
}
void CQtMainWindow::SetPortText(const std::string& text) {
    m_port->setText(ToQt(text));
}
std::string CQtMainWindow::PortText() const {
    return FromQt(m_port->text());
}
void CQtMainWindow::SetConnectText(const std::string& text) {
    m_connect->setText(ToQt(text));
}
std::string CQtMainWindow::ConnectText() const {
    // Returns the caption with its mnemonic mark, so right after construction this is "&Connect",
    // not "Connect".
    return FromQt(m_connect->text());
}

// Placements 0 to 4 tick their button. Any other number, such as -1, finds no button and clears
// the choice, after which SelectedPlacement returns -1.
void CQtMainWindow::SelectPlacement(int placement) {
    QAbstractButton* button = m_placement->button(placement);
    if (button != nullptr) {
        button->setChecked(true);
        return;
    }
    // An exclusive group cannot untick its last button.
    m_placement->setExclusive(false);
    for (QAbstractButton* each : m_placement->buttons()) {
        each->setChecked(false);
    }
    // Switched back on only after all are unticked; left off, the agent could tick several
    // placements at once.
    m_placement->setExclusive(true);
}

int CQtMainWindow::SelectedPlacement() const {
    return m_placement->checkedId();
}
void CQtMainWindow::SelectLoggingLevel(int level) {
    // An index of -1 leaves the box with nothing selected, and SelectedLoggingLevel then reports
    // -1.
    m_loggingLevel->setCurrentIndex(level);
}
int CQtMainWindow::SelectedLoggingLevel() const {
    return m_loggingLevel->currentIndex();
}
void CQtMainWindow::SelectClientType(int clientType) {
    m_clientType->setCurrentIndex(clientType);
}
int CQtMainWindow::SelectedClientType() const {
    return m_clientType->currentIndex();
}
void CQtMainWindow::EnableClientType(bool enabled) {
    m_clientType->setEnabled(enabled);
}

void CQtMainWindow::ShowWindow() {
    // Centred on the first showing only, so that later ones keep the place the agent moved the
    // window to.
    if (!m_bPlaced) {
        CentreOnAvailableArea(*m_dialog);
        m_bPlaced = true;
    }
    // Clears just the minimised bit, so a maximised window stays maximised. Without this, a window
    // that HideWindow minimised would remain an icon after show.
    m_dialog->setWindowState(m_dialog->windowState() & ~Qt::WindowMinimized);
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void CQtMainWindow::HideWindow() {
    // Only a window already on screen is minimised. Hiding one that was never shown must not make
    // it appear in the task bar, which showMinimized would do.
    if (m_bStandsInForTray && m_dialog->isVisible()) {
        m_dialog->showMinimized();
        return;
    }
    m_dialog->hide();
}

void CQtMainWindow::StandInForTray(QMenu& trayMenu) {
    // A second call would add another menu bar.
    if (m_bStandsInForTray) {
        return;
    }
    m_bStandsInForTray = true;
    // A window of its own rather than a dialog: desktops list it and give it a minimise box.
    m_dialog->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    auto* bar = new QMenuBar(m_dialog.get());
    bar->setObjectName(QStringLiteral("trayMenuBar"));
    // The tray keeps the menu; its items are the tray's, as the core set them.
    trayMenu.setTitle(QStringLiteral("&Kova"));
    // addMenu does not take ownership, so the menu still belongs to the caller and must stay alive
    // for as long as the bar is to offer it.
    bar->addMenu(&trayMenu);
    m_dialog->layout()->setMenuBar(bar);
}

bool CQtMainWindow::IsWindowVisible() const {
    // Qt counts a minimised window as visible, so when standing in for the tray this stays true
    // after HideWindow.
    return m_dialog->isVisible();
}

}  // namespace kova
