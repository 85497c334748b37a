// The contracts of the boxes, dialogs, notices, tray and opener run against the Qt adapter: the
// agent answers each modal box from inside its loop with mouse and keys, and what the boxes show
// is read from the widgets as they come up.
#include <QAbstractButton>
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "adapters/qt/qt_connection_dialogs.h"
#include "adapters/qt/qt_desktop_services.h"
#include "adapters/qt/qt_icons.h"
#include "adapters/qt/qt_login_dialogs.h"
#include "adapters/qt/qt_message_boxes.h"
#include "adapters/qt/qt_test_support.h"
#include "adapters/qt/qt_tray_icon.h"
#include "contract/dialogs_contract.h"
#include "contract/message_boxes_contract.h"
#include "contract/notice_window_contract.h"
#include "contract/opener_contract.h"
#include "contract/tray_icon_contract.h"

namespace kova::contract {
namespace {

using test::NamedControl;
using test::TypeOver;
using test::WhenModalOpens;

// The accepting button (id 1) and Cancel (id 2) of the program's own dialogs.
void Click(QWidget& dialog, int buttonId) {
    // The lookup goes by control id, so a button's wording can change without touching the helper.
    auto* button = test::FindControl<QPushButton>(dialog, buttonId);
    // A failed ASSERT returns from Click alone: the handler that called it carries on, only
    // without the mouse click.
    ASSERT_NE(button, nullptr) << buttonId;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Each step only arranges an answer: PressNext has to come before ShowBox, because ShowBox does
// not return until its box is answered.
class QtBoxesHarness {
  public:
    IMessageBoxes& Boxes() { return m_boxes; }
    // True means this agent is able to press the button, not that it has: the click comes later,
    // from inside the box's loop. As no answer is refused, the contract skips none of its cases,
    // Cancel and No included.
    bool PressNext(int answer) {
        // The answer is captured by value because PressNext has returned by the time the handler
        // runs; the harness itself must outlive the box.
        WhenModalOpens([this, answer](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            ASSERT_NE(box, nullptr);
            // Caption and text are copied before the click, since the click ends the box and the
            // contract asks for them only after ShowBox has returned.
            m_lastShown = {box->windowTitle().toStdString(), box->text().toStdString()};
            QAbstractButton* button = box->button(ButtonFor(answer));
            // QMessageBox gives null for a standard button it does not have, so a box opened with
            // the wrong set of buttons fails here.
            ASSERT_NE(button, nullptr) << answer;
            QTest::mouseClick(button, Qt::LeftButton);
        });
        return true;
    }
    std::pair<std::string, std::string> LastBoxShown() const { return m_lastShown; }

  private:
    static QMessageBox::StandardButton ButtonFor(int answer) {
        switch (answer) {
            case AnswerCancel:
                return QMessageBox::Cancel;
            case AnswerYes:
                return QMessageBox::Yes;
            case AnswerNo:
                return QMessageBox::No;
            // AnswerOk arrives here, as does any value not listed above.
            default:
                return QMessageBox::Ok;
        }
    }

    CQtMessageBoxes m_boxes;
    std::pair<std::string, std::string> m_lastShown;
};

// Two adapter objects serve four interfaces: the server and extension dialogs share one, the two
// logins the other. As with the boxes, an answer is arranged first and given once the dialog is
// up.
class QtDialogsHarness {
  public:
    IServerConnectionDialog& ServerConnection() { return m_connection; }
    IExtensionDialog& Extension() { return m_connection; }
    ILoginDialog& Login() { return m_login; }
    IAgentLoginDialog& AgentLogin() { return m_login; }
    void CancelNext() {
        WhenModalOpens([](QWidget& dialog) { Click(dialog, 2); });
    }
    // The list is left untouched, so what gets accepted is the row the dialog chose by itself.
    void SelectPreselectedNext() {
        WhenModalOpens([](QWidget& dialog) { Click(dialog, 1); });
    }
    bool SelectNext(int row) {
        WhenModalOpens([row](QWidget& dialog) {
            auto* list = dialog.findChild<QComboBox*>();
            ASSERT_NE(list, nullptr);
            list->setFocus();
            // Home gives a known start whatever row was preselected; each Down then moves one
            // further. Row 2 is Home, Down, Down; row 0 is Home alone.
            QTest::keyClick(list, Qt::Key_Home);
            for (int down = 0; down < row; ++down) {
                QTest::keyClick(list, Qt::Key_Down);
            }
            Click(dialog, 1);
        });
        return true;
    }
    bool EnterServerNext(const CServerAddress& typed) {
        // A copy of the typed values goes into the handler, which runs after this call has
        // returned and the caller's object may be gone.
        WhenModalOpens([typed](QWidget& dialog) {
            TypeOver(NamedControl<QLineEdit>(dialog,
                                             QStringLiteral("Kova Server Hostname / IP address")),
                     typed.m_strHost);
            TypeOver(NamedControl<QLineEdit>(dialog, QStringLiteral("Port")), typed.m_strPort);
            Click(dialog, 1);
        });
        return true;
    }
    bool EnterLoginNext(const CUserLogin& typed) {
        WhenModalOpens([typed](QWidget& dialog) {
            TypeOver(NamedControl<QLineEdit>(dialog, QStringLiteral("User Name:")),
                     typed.m_strUser);
            TypeOver(NamedControl<QLineEdit>(dialog, QStringLiteral("Password")),
                     typed.m_strPassword);
            Click(dialog, 1);
        });
        return true;
    }
    bool EnterAgentIdNext(const std::string& typed) {
        WhenModalOpens([typed](QWidget& dialog) {
            TypeOver(NamedControl<QLineEdit>(dialog, QStringLiteral("AgentID")), typed);
            Click(dialog, 1);
        });
        return true;
    }

  private:
    CQtConnectionDialogs m_connection;
    CQtLoginDialogs m_login;
};

class QtNoticesHarness {
  public:
    INoticeWindow& Notices() { return m_notices; }
    // Only a notice answered through this handler updates the stored text; one that the program
    // closes through its handle leaves it as it was.
    void PressOkNext() {
        WhenModalOpens([this](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            ASSERT_NE(box, nullptr);
            m_strLastText = box->text().toStdString();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
    }
    std::string LastNoticeTextShown() const { return m_strLastText; }

  private:
    CQtNoticeWindow m_notices;
    std::string m_strLastText;
};

// The agent sees the icon only where the desktop has a system tray (not offscreen).
class QtTrayHarness {
  public:
    ITrayIcon& Tray() { return m_tray; }
    bool DesktopHasTray() const { return QSystemTrayIcon::isSystemTrayAvailable(); }
    // Qt reports an icon as visible once it has been shown, even on a desktop without a tray, so
    // both conditions are needed.
    bool IsIconShown() { return m_tray.Icon().isVisible() && DesktopHasTray(); }
    // The look is known by its picture: the one of the two program icons it draws as.
    int IconShown() {
        // Both pictures are drawn at the same size so that QImage can compare them pixel by pixel.
        // The first match wins, so the two looks must differ at this size to be told apart; 0
        // means neither matched.
        const QImage shown = m_tray.Icon().icon().pixmap(kSize, kSize).toImage();
        for (int look : {int{IconUnregistered}, int{IconRegistered}}) {
            if (ProgramIcon(look).pixmap(kSize, kSize).toImage() == shown) {
                return look;
            }
        }
        return 0;
    }
    std::string TipShown() { return m_tray.Icon().toolTip().toStdString(); }
    std::vector<std::string> MenuTextsShown() {
        std::vector<std::string> texts;
        // Texts come in menu order, with any mnemonic ampersand kept; a plain separator would
        // appear as an empty string.
        for (const QAction* action : m_tray.Menu().actions()) {
            texts.push_back(action->text().toStdString());
        }
        return texts;
    }
    std::string DefaultItemShown() {
        const QAction* item = m_tray.Menu().defaultAction();
        // The item must be the menu's default action and also have a bold font; failing either,
        // the result is empty.
        return item != nullptr && item->font().bold() ? item->text().toStdString() : std::string();
    }

  private:
    static constexpr int kSize = 22;
    CQtTrayIcon m_tray;
};

// Takes what the desktop is asked to open, for files and web addresses alike.
class RecordingUrlHandler : public QObject {
    Q_OBJECT

  public:
    RecordingUrlHandler() {
        for (const char* scheme : kSchemes) {
            // Qt calls the handler by its name, so Open must remain a slot of that spelling.
            // Registration holds for the whole process, which is why the destructor takes it back.
            // Schemes outside the list are not caught.
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
        }
    }
    ~RecordingUrlHandler() override {
        for (const char* scheme : kSchemes) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }
    RecordingUrlHandler(const RecordingUrlHandler&) = delete;
    RecordingUrlHandler& operator=(const RecordingUrlHandler&) = delete;

    std::vector<std::string> m_opened;

  public slots:
    void Open(const QUrl& url) {
        // A file URL is turned back into a plain path, so "log file.txt" compares with its space
        // and without a "file:" prefix. Whether the file exists is not checked, so a missing
        // target is recorded too.
        m_opened.push_back(url.isLocalFile() ? url.toLocalFile().toStdString()
                                             : url.toString().toStdString());
    }

  private:
    static constexpr const char* kSchemes[] = {"file", "http", "https"};
};

class QtOpenerHarness {
  public:
    IOpener& Opener() { return m_opener; }
    std::vector<std::string> OpenedShown() const { return m_handler.m_opened; }

  private:
    // Declared before the opener, so it is registered first and destroyed last: the opener never
    // exists without it.
    RecordingUrlHandler m_handler;
    CQtOpener m_opener;
};

// GoogleTest builds a new fixture, and with it a new harness, for each test, so nothing recorded
// in one carries over to the next.
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, MessageBoxesContract, QtBoxesHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, DialogsContract, QtDialogsHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, NoticeWindowContract, QtNoticesHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, TrayIconContract, QtTrayHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, OpenerContract, QtOpenerHarness);

}  // namespace
}  // namespace kova::contract

#include "qt_boxes_contract_test.moc"
