// The contracts of the main window, softphone, simulator, minipop, settings and About views run
// against the Qt windows: the agent clicks, ticks and types with QTest, and what is shown is
// read from the widgets; presses the windows hand on from the event loop are let through first.
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>

#include "adapters/qt/qt_about.h"
#include "adapters/qt/qt_main_window.h"
#include "adapters/qt/qt_minipop.h"
#include "adapters/qt/qt_settings.h"
#include "adapters/qt/qt_simulator.h"
#include "adapters/qt/qt_softphone.h"
#include "adapters/qt/qt_test_support.h"
#include "contract/about_view_contract.h"
#include "contract/main_window_view_contract.h"
#include "contract/minipop_view_contract.h"
#include "contract/settings_view_contract.h"
#include "contract/simulator_view_contract.h"
#include "contract/softphone_view_contract.h"

namespace kova::contract {
namespace {

using test::FindControl;
using test::NamedControl;
using test::TypeOver;

// Clicks a window's button, or its close box for closeBoxId; then lets the press the window
// hands on from the event loop arrive. A window that is not open takes no click.
void Press(QWidget* window, int buttonId, int closeBoxId) {
    // The contracts press once more after CloseWindow and expect no report; without this return a
    // null window would be dereferenced in the button lookup.
    if (window == nullptr) {
        return;
    }
    if (buttonId == closeBoxId) {
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack. Unlike QWidget::close(), it does not itself hide the window when the event is
        // accepted; what follows is up to the window's own handling.
        QCloseEvent close;
        QApplication::sendEvent(window, &close);
    } else {
        auto* button = FindControl<QPushButton>(*window, buttonId);
        // A failed ASSERT returns from this function only, so the calling test goes on with its
        // next step.
        ASSERT_NE(button, nullptr) << buttonId;
        // A disabled widget ignores mouse events, which lets the settings contract press
        // SettingsSimulator before it is enabled and expect nothing.
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The contracts compare the recorded presses right after the last one, so a press still queued
    // here would be missing from their list.
    QCoreApplication::processEvents();
}

// A null edit reads as "", the same as an empty field, so callers need no check of their own.
std::string TextOf(const QLineEdit* edit) {
    return edit != nullptr ? edit->text().toStdString() : std::string();
}

// The four views are one CQtMainWindow seen through four interfaces, so what a contract sets
// through any of them is read back from the same widgets.
class QtMainWindowHarness {
  public:
    IDeviceListView& Devices() { return m_window; }
    IServerFieldsView& Server() { return m_window; }
    IPreferencesView& Preferences() { return m_window; }
    IWindowView& Window() { return m_window; }
    std::string DeviceStatusShown(int row) {
        // topLevelItem gives null for a row outside the list, which then reads as empty; the
        // status is the text of column 1, the check box sits in column 0.
        const QTreeWidgetItem* item = List().topLevelItem(row);
        return item != nullptr ? item->text(1).toStdString() : std::string();
    }
    bool IsClientTypeEnabledShown() {
        const auto* clientType = FindControl<QComboBox>(m_window.Widget(), CmdClientType);
        return clientType != nullptr && clientType->isEnabled();
    }
    // Space on the current row toggles its check box, as it does for a keyboard user.
    void TickDevice(int row, bool ticked) {
        QTreeWidgetItem* item = List().topLevelItem(row);
        ASSERT_NE(item, nullptr) << row;
        List().setCurrentItem(item);
        // The key toggles, so it is sent only when the state differs: asking for ticked on a row
        // already checked sends nothing, where a Space would untick it.
        if ((item->checkState(0) == Qt::Checked) != ticked) {
            QTest::keyClick(&List(), Qt::Key_Space);
        }
    }
    void TypeHost(const std::string& text) {
        // The edits are looked up by name, not by command id, so these strings must stay equal to
        // the names the window gives its fields.
        TypeOver(NamedControl<QLineEdit>(m_window.Widget(),
                                         QStringLiteral("Kova Server Hostname / IP address")),
                 text);
    }
    void TypePort(const std::string& text) {
        TypeOver(NamedControl<QLineEdit>(m_window.Widget(), QStringLiteral("Port")), text);
    }

  private:
    // The tree is found by type alone and dereferenced at once, so the window must hold a
    // QTreeWidget from its construction on, and it must be the device list.
    QTreeWidget& List() { return *m_window.Widget().findChild<QTreeWidget*>(); }

    CQtMainWindow m_window;
};

class QtSoftphoneHarness {
  public:
    ISoftphoneView& View() { return m_view; }
    // The qualified name is needed because this member hides the free Press, here and in the
    // harnesses below.
    void Press(int buttonId) { contract::Press(m_view.Widget(), buttonId, SoftphoneClose); }
    void TypeDestination(const std::string& text) {
        TypeOver(Field(QStringLiteral("Destination number")), text);
    }
    void TypeUserData(const std::string& text) {
        TypeOver(Field(QStringLiteral("Optional user data to attach to call")), text);
    }
    void SelectCallRow(int row) {
        auto* calls = NamedControl<QListWidget>(*m_view.Widget(), QStringLiteral("Calls"));
        ASSERT_NE(calls, nullptr);
        QListWidgetItem* item = calls->item(row);
        ASSERT_NE(item, nullptr) << row;
        // An item view takes its mouse input on the viewport, and visualItemRect is in viewport
        // coordinates, so the click goes there and not to the list widget itself.
        QTest::mouseClick(calls->viewport(), Qt::LeftButton, {},
                          calls->visualItemRect(item).center());
    }
    // The status is kept in a line edit while the user data line is a label, hence the two kinds
    // of lookup.
    std::string StatusShown() { return TextOf(Field(QStringLiteral("Status"))); }
    std::string UserDataLineShown() {
        const auto* line = NamedControl<QLabel>(*m_view.Widget(), QStringLiteral("User data"));
        return line != nullptr ? line->text().toStdString() : std::string();
    }

  private:
    QLineEdit* Field(const QString& name) {
        // Works only between OpenWindow and CloseWindow, since Widget() is dereferenced here;
        // Press alone passes the pointer on and copes with a closed window.
        return NamedControl<QLineEdit>(*m_view.Widget(), name);
    }

    CQtSoftphone m_view;
};

class QtSimulatorHarness {
  public:
    ISimulatorView& View() { return m_view; }
    void Type(int fieldId, const std::string& text) {
        TypeOver(FindControl<QLineEdit>(*m_view.Widget(), fieldId), text);
    }
    void Press(int buttonId) { contract::Press(m_view.Widget(), buttonId, SimulatorClose); }

  private:
    CQtSimulator m_view;
};

class QtMinipopHarness {
  public:
    IMinipopView& View() { return m_view; }
    // No widget and a hidden widget both count as not shown.
    bool IsShown() const { return m_view.Widget() != nullptr && m_view.Widget()->isVisible(); }
    // What a screen reader reads; the pixels are the adapter test's concern.
    std::string TextShown() const {
        return m_view.Widget() != nullptr ? m_view.Widget()->accessibleName().toStdString()
                                          : std::string();
    }
    void LeftClick() { Click(Qt::LeftButton); }
    void RightClick() { Click(Qt::RightButton); }

  private:
    void Click(Qt::MouseButton button) {
        // Widget() is asked for again on each click and not used after it, so a click that makes
        // the window go away leaves no stale pointer here.
        if (m_view.Widget() != nullptr) {
            QTest::mouseClick(m_view.Widget(), button);
            QCoreApplication::processEvents();
        }
    }

    CQtMinipop m_view;
};

// "&Save" and "Cancel" have no buttons in this dialog: Enter saves, Esc cancels.
class QtSettingsHarness {
  public:
    ISettingsView& View() { return m_view; }
    void Press(int buttonId) {
        QDialog* dialog = m_view.Widget();
        if (dialog == nullptr) {
            return;
        }
        // The contract's run of Help, Simulator, Cancel, Save becomes click, click, Esc, Enter. It
        // expects all four reports, so the dialog must still take Enter after Esc, until
        // CloseWindow is called.
        if (buttonId == SettingsSave || buttonId == SettingsCancel) {
            QTest::keyClick(dialog, buttonId == SettingsSave ? Qt::Key_Return : Qt::Key_Escape);
            QCoreApplication::processEvents();
        } else {
            // SettingsCancel was handled above, so it can never match as the close box here and
            // this call is a button click every time.
            contract::Press(dialog, buttonId, SettingsCancel);
        }
    }
    void ChoosePopType(const std::string& text) {
        auto* popType = FindControl<QComboBox>(*m_view.Widget(), SettingsPopType);
        ASSERT_NE(popType, nullptr);
        // findText gives -1 for a text not in the list, which the check below turns into a failure
        // before any key is sent.
        const int wanted = popType->findText(QString::fromStdString(text));
        ASSERT_GE(wanted, 0) << text;
        // The first key jumps to the end of the list on the wanted side, and the loop then steps
        // back if that went too far. With three entries, current 0 and wanted 1, End goes to 2 and
        // one Up reaches 1; with the contract's two entries the jump alone is enough.
        QTest::keyClick(popType, wanted > popType->currentIndex() ? Qt::Key_End : Qt::Key_Home);
        while (popType->currentIndex() != wanted) {
            const int before = popType->currentIndex();
            QTest::keyClick(popType, wanted > before ? Qt::Key_Down : Qt::Key_Up);
            // Each key must move the selection; a combo box that ignores keys fails here instead
            // of looping for ever.
            ASSERT_NE(popType->currentIndex(), before) << text;
        }
    }
    std::string FieldShown(int fieldId) {
        return m_view.Widget() != nullptr
                   ? TextOf(FindControl<QLineEdit>(*m_view.Widget(), fieldId))
                   : std::string();
    }
    bool IsSimulatorEnabledShown() {
        // A closed dialog and a missing button both read as disabled.
        const auto* simulator = m_view.Widget() != nullptr
                                    ? FindControl<QPushButton>(*m_view.Widget(), SettingsSimulator)
                                    : nullptr;
        return simulator != nullptr && simulator->isEnabled();
    }

  private:
    CQtSettings m_view;
};

class QtAboutHarness {
  public:
    IAboutView& View() { return m_view; }
    std::string TextShown() { return LabelText(AboutProductStatic); }
    // The link's address, which its tool tip shows (its caption may name it instead).
    std::string LinkShown() {
        const QLabel* link = Label(AboutLink);
        return link != nullptr ? test::ShownText(link->toolTip(), Qt::AutoText).toStdString()
                               : std::string();
    }
    // Visited links are drawn purple, fresh ones blue.
    bool IsLinkVisitedShown() {
        const QLabel* link = Label(AboutLink);
        // fromRgb ignores alpha and makes an opaque colour of red 128, green 0, blue 128; the
        // comparison is exact, so any other shade in the label's palette counts as not visited.
        return link != nullptr &&
               link->palette().color(QPalette::WindowText) == QColor::fromRgb(0x800080);
    }
    void Press(int controlId) {
        // A null link can mean another control or a link that is not there. The second test below
        // tells them apart, so a missing link takes no click and is not looked for as a button.
        QLabel* link = controlId == AboutLink ? Label(AboutLink) : nullptr;
        if (link != nullptr) {
            QTest::mouseClick(link, Qt::LeftButton);
            QCoreApplication::processEvents();
        } else if (controlId != AboutLink) {
            // The 0 stands as the close box's id: pressing 0 sends a close event, any other id
            // clicks the button with that id.
            contract::Press(m_view.Widget(), controlId, 0);
        }
    }

  private:
    QLabel* Label(int controlId) {
        return m_view.Widget() != nullptr ? FindControl<QLabel>(*m_view.Widget(), controlId)
                                          : nullptr;
    }
    std::string LabelText(int controlId) {
        const QLabel* label = Label(controlId);
        return label != nullptr ? label->text().toStdString() : std::string();
    }

    CQtAbout m_view;
};

// The harness is a member of the fixture, and GoogleTest builds a new fixture for each test, so
// every test starts with a window object of its own.
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, MainWindowViewContract, QtMainWindowHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, SoftphoneViewContract, QtSoftphoneHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, SimulatorViewContract, QtSimulatorHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, MinipopViewContract, QtMinipopHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, SettingsViewContract, QtSettingsHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, AboutViewContract, QtAboutHarness);

}  // namespace
}  // namespace kova::contract
