// The About box's window and its link label.
#include "qt_about.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "ports/tray_icon.h"
#include "qt_deliver_later.h"
#include "qt_icons.h"
#include "qt_tool_window.h"
#include "qt_widget_names.h"

namespace kova {
namespace {

// Builds the About box as an application-modal tool window with the product text, a link and two
// buttons, and reports clicks to the caller's IAboutButtons by control id. The window is created
// anew at each opening and owned here; the link label is its child and is reached through a plain
// pointer that is valid only while the window exists. The buttons object is held by reference
// throughout, so it must outlive the window.
constexpr QRgb kLinkColour = 0x0000FF;
constexpr QRgb kVisitedColour = 0x800080;
constexpr int kIconSize = 32;

}  // namespace

// Drawn as a link; a left click reports the link control.
class CQtAbout::CLinkLabel : public QLabel {
  public:
    CLinkLabel(const QString& address, QWidget* parent, IAboutButtons& buttons)
        : QLabel(address, parent), m_buttons(buttons) {
        QFont underlined = font();
        underlined.setUnderline(true);
        setFont(underlined);
        setCursor(Qt::PointingHandCursor);
        setToolTip(address);
        SetColour(kLinkColour);
    }

    void SetColour(QRgb colour) {
        // A changed copy is set back because palette() gives read-only access; "this->" is needed
        // as the local variable hides the method.
        QPalette palette = this->palette();
        // QColor::fromRgb ignores the alpha part, so constants without one still give an opaque
        // colour.
        palette.setColor(QPalette::WindowText, QColor::fromRgb(colour));
        setPalette(palette);
    }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            DeliverLater(*this, [this] { m_buttons.OnAboutButton(AboutLink); });
        }
    }

  private:
    IAboutButtons& m_buttons;
};

CQtAbout::CQtAbout() = default;
// Defaulted here, where CToolWindow is a complete type, as std::unique_ptr needs in order to
// delete it.
CQtAbout::~CQtAbout() = default;

// Null while the box is closed; ownership stays with this object.
QDialog* CQtAbout::Widget() const {
    return m_window.get();
}

void CQtAbout::OpenWindow(IAboutButtons& buttons, const std::string& productText,
                          const std::string& linkAddress) {
    // This callback reports the same id as the Close button, so both reach the same handling.
    m_window = std::make_unique<CToolWindow>([&buttons] { buttons.OnAboutButton(AboutClose); });
    CToolWindow& window = *m_window;
    window.setWindowTitle(QString());
    window.setWindowModality(Qt::ApplicationModal);
    window.setWindowIcon(ProgramIcon(IconUnregistered));

    auto* icon = new QLabel(&window);
    icon->setPixmap(ProgramIcon(IconUnregistered).pixmap(kIconSize, kIconSize));
    auto* product = new QLabel(ToQt(productText), &window);
    NameControl(*product, AboutProductStatic, product->text());
    m_link = new CLinkLabel(ToQt(linkAddress), &window, buttons);
    NameControl(*m_link, AboutLink, m_link->text());
    auto* frame = new QFrame(&window);
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* text = new QVBoxLayout(frame);
    text->addWidget(product);
    text->addWidget(m_link);
    // Created without a parent; addLayout below hands it to the window's layout.
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(frame, 1);

    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* viewLog = new QPushButton(QStringLiteral("&View Log"), &window);
    auto* close = new QPushButton(QStringLiteral("&Close"), &window);
    close->setDefault(true);
    for (const auto& [button, id] :
         {std::pair{viewLog, int{AboutViewLog}}, std::pair{close, int{AboutClose}}}) {
        NameControl(*button, id, button->text());
        row->addWidget(button);
        // The id is copied into the lambda because the loop variable is gone by the time of a
        // click. With the window as context, the connection ends when the window is destroyed.
        QObject::connect(button, &QPushButton::clicked, &window, [this, &buttons, pressed = id] {
            DeliverLater(*m_window, [&buttons, pressed] { buttons.OnAboutButton(pressed); });
        });
    }
    auto* layout = new QVBoxLayout(&window);
    layout->addLayout(top);
    layout->addLayout(row);
    CentreOnAvailableArea(window);
    window.show();
    close->setFocus();
}

void CQtAbout::SetLinkVisited() {
    // Without a window m_link points to nothing usable, so the call is ignored.
    if (m_window) {
        m_link->SetColour(kVisitedColour);
    }
}

void CQtAbout::CloseWindow() {
    // Cleared because the label is destroyed along with its parent window.
    m_link = nullptr;
    m_window.reset();
}

}  // namespace kova
