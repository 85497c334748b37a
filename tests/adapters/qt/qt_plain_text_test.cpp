// Text from the server, a caller or a file is drawn as it is in every label, title and tool
// tip: tags stay visible, nothing turns bold, "[*]" stays in a title.
#include <QLabel>
#include <QMessageBox>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "adapters/qt/qt_about.h"
#include "adapters/qt/qt_message_boxes.h"
#include "adapters/qt/qt_softphone.h"
#include "adapters/qt/qt_tray_icon.h"
#include "ports/about_view.h"
#include "qt_test_support.h"

namespace kova {
namespace {

using test::FindControl;
using test::ShownText;

// Each case puts one marked-up string into one place of the interface, reads back what Qt would
// draw there and expects the same characters. The reading goes through ShownText, which renders a
// text as HTML when its format is rich, or automatic and rich to Qt's guess, so a string handed
// over unprotected loses its tags and fails. The cases are closures in a table run by one loop,
// and each builds its own window, so no state passes between them.
const std::string kTagged = "<b>bold</b> & <i>x</i> [*]";

struct NoButtons : ISoftphoneButtons, IAboutButtons {
    void OnSoftphoneButton(int) override {}
    void OnAboutButton(int) override {}
};

QString LabelShown(const QLabel* label) {
    // A missing label gives a null string, which equals none of the expected texts, so a wrong id
    // fails its case instead of crashing the run.
    return label != nullptr ? ShownText(label->text(), label->textFormat()) : QString();
}
QString TipShown(const QWidget* widget) {
    // A QWidget's tool tip has no format property; Qt guesses from the text, hence AutoText. A tip
    // escaped into rich text passes, because it renders back to the original characters although
    // the raw toolTip() string differs.
    return widget != nullptr ? ShownText(widget->toolTip(), Qt::AutoText) : QString();
}

// What a box shows while it is up: its title and its text; the box is then answered.
QString BoxShown(const std::function<void()>& open) {
    QString shown;
    // Must be set up before open(), which returns only once the box is answered. Capturing shown
    // by reference works because the box is read while this function is still on the stack.
    test::WhenModalOpens([&shown](QWidget& box) {
        // The title as the window system gets it, "[*]" marks taken out.
        shown = box.windowHandle()->title() + QStringLiteral(" | ") +
                LabelShown(box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")));
        // Sent after the title and label are read, since the answer ends the box and with it the
        // chance to look.
        QTest::keyClick(&box, Qt::Key_Return);
    });
    open();
    return shown;
}

TEST(QtPlainText, CallerAndServerTextsAreShownAsTheyAre) {
    NoButtons buttons;
    const QString tagged = QString::fromStdString(kTagged);
    const struct {
        const char* where;
        std::function<QString()> shown;
        QString expected;
    } cases[] = {
        {"softphone user data line",
         [&] {
             CQtSoftphone softphone;
             softphone.OpenWindow(buttons);
             softphone.SetUserDataLine(kTagged);
             return LabelShown(FindControl<QLabel>(*softphone.Widget(), 1031));
         },
         tagged},
        {"softphone user data tip",
         [&] {
             CQtSoftphone softphone;
             softphone.OpenWindow(buttons);
             softphone.SetUserDataLine(kTagged);
             return TipShown(FindControl<QLabel>(*softphone.Widget(), 1031));
         },
         tagged},
        {"About product text",
         [&] {
             CQtAbout about;
             about.OpenWindow(buttons, kTagged, "https://help.example/");
             return LabelShown(FindControl<QLabel>(*about.Widget(), AboutProductStatic));
         },
         tagged},
        {"About link and its tip",
         [&] {
             CQtAbout about;
             about.OpenWindow(buttons, "Kova", kTagged);
             const auto* link = FindControl<QLabel>(*about.Widget(), AboutLink);
             return LabelShown(link) + QStringLiteral(" | ") + TipShown(link);
         },
         tagged + QStringLiteral(" | ") + tagged},
        {"message box",
         [&] {
             return BoxShown([] {
                 CQtMessageBoxes().ShowBox(kTagged, kTagged, BoxIcon::None, BoxButtons::Ok);
             });
         },
         tagged + QStringLiteral(" | ") + tagged},
        {"timed notice",
         [&] { return BoxShown([] { CQtNoticeWindow().ShowNotice("", kTagged, kTagged, {}); }); },
         tagged + QStringLiteral(" | ") + tagged},
        {"tray tip",
         [&] {
             CQtTrayIcon tray([] { return true; });
             tray.AddIcon(IconRegistered, kTagged);
             const QString tip = ShownText(tray.Icon().toolTip(), Qt::AutoText);
             tray.RemoveIcon();
             return tip;
         },
         tagged},
    };
    for (const auto& [where, shown, expected] : cases) {
        // A failed case does not stop the loop; where tells which place drew the text differently.
        EXPECT_EQ(shown(), expected) << where;
    }
}

}  // namespace
}  // namespace kova
