// The About box's window and its link label.
#include "qt_about.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ports/tray_icon.h"
#include "qt_deliver_later.h"
#include "qt_icons.h"
#include "qt_link_label.h"
#include "qt_tool_window.h"
#include "qt_widget_names.h"

namespace kova {
namespace {

// Builds the About window afresh on each opening and reports its presses to the IAboutButtons it
// was given. The link and both buttons go through DeliverLater, while the window's own callback
// reports AboutClose directly. The window is owned here and owns its widgets, so the link pointer
// is valid just as long as the window. The callbacks keep a reference to the button target, which
// must therefore outlive the window.
constexpr QRgb kLinkColour = 0x0000FF;
constexpr QRgb kVisitedColour = 0x800080;
constexpr int kIconSize = 32;

// A local help page's address names the folder it was installed or built in: the link shows
// what it is, and its tip the address.
QString LinkCaption(const QString& address) {
    return address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)
               ? QStringLiteral("Kova for Remedy help")
               : address;
}

}  // namespace

CQtAbout::CQtAbout() = default;
// Defined here because the header merely declares CToolWindow, and unique_ptr needs the complete
// type to delete it.
CQtAbout::~CQtAbout() = default;

// Null while the box is closed; the window stays owned by this object.
QDialog* CQtAbout::Widget() const {
    return m_window.get();
}

void CQtAbout::OpenWindow(IAboutButtons& buttons, const std::string& productText,
                          const std::string& linkAddress) {
    m_window = std::make_unique<CToolWindow>([&buttons] { buttons.OnAboutButton(AboutClose); });
    CToolWindow& window = *m_window;
    window.setWindowTitle(QString());
    window.setWindowModality(Qt::ApplicationModal);
    window.setWindowIcon(ProgramIcon(IconUnregistered));

    auto* icon = new QLabel(&window);
    icon->setPixmap(ProgramIcon(IconUnregistered).pixmap(kIconSize, kIconSize));
    auto* product = new QLabel(&window);
    // Without this QLabel guesses the format, and product text that looks like markup would be
    // rendered as rich text.
    product->setTextFormat(Qt::PlainText);
    product->setText(ToQt(productText));
    product->setObjectName(ControlName(AboutProductStatic));
    const QString address = ToQt(linkAddress);
    m_link = new CLinkLabel(LinkCaption(address), address, &window, [this, &buttons] {
        DeliverLater(*m_link, [&buttons] { buttons.OnAboutButton(AboutLink); });
    });
    m_link->SetColour(kLinkColour);
    m_link->setObjectName(ControlName(AboutLink));
    auto* frame = new QFrame(&window);
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* text = new QVBoxLayout(frame);
    text->addWidget(product);
    text->addWidget(m_link);
    // Has no parent yet; it gets one when the window's layout takes it in below.
    auto* top = new QHBoxLayout;
    // Stretch 0 against 1: extra width goes to the text frame, not to the icon.
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(frame, 1);

    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* viewLog = new QPushButton(QStringLiteral("&View Log"), &window);
    auto* close = new QPushButton(QStringLiteral("&Close"), &window);
    // Enter then presses Close, not View Log.
    close->setDefault(true);
    for (const auto& [button, id] :
         {std::pair{viewLog, int{AboutViewLog}}, std::pair{close, int{AboutClose}}}) {
        NameControl(*button, id, button->text());
        row->addWidget(button);
        // The id is copied into the handler, since the loop's variables are gone by the time of a
        // click.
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
    // The link may be reported as visited after the box was closed; m_link is null then.
    if (m_window) {
        m_link->SetColour(kVisitedColour);
    }
}

void CQtAbout::CloseWindow() {
    // Cleared first, because destroying the window deletes the label as its child.
    m_link = nullptr;
    m_window.reset();
}

}  // namespace kova
