// The About box's link: a local help page shown by name with its address in the tip, another
// address shown as it is, and the keyboard reaching and opening it as the mouse does.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapters/qt/qt_about.h"
#include "ports/about_view.h"
#include "qt_test_support.h"

namespace kova {
namespace {

using test::FindControl;

// Drives CQtAbout through its real widgets and watches it at two points: the label found under
// AboutLink, and the ids that arrive at OnAboutButton. The recorder is passed to the box as its
// IAboutButtons and keeps the ids in order of arrival, so a test sees which control was activated
// and how often. Each case builds a fresh recorder and box, the recorder first so that it is
// destroyed after the box that reports to it.
struct RecordingButtons : IAboutButtons {
    void OnAboutButton(int controlId) override { m_pressed.push_back(controlId); }
    std::vector<int> m_pressed;
};

TEST(QtAbout, ALocalHelpPageIsShownByNameAndItsAddressInTheTip) {
    // The second row differs in folder and in the case of its scheme yet expects the same caption,
    // so neither may decide how a local page is named.
    const struct {
        const char* address;
        const char* caption;
    } cases[] = {
        {"file:///home/builder/kova/build/dev/app/kova4remedy-help.html", "Kova for Remedy help"},
        {"FILE:///usr/share/doc/kova4remedy/kova4remedy-help.html", "Kova for Remedy help"},
        {"https://help.example/kova", "https://help.example/kova"},
    };
    for (const auto& [address, caption] : cases) {
        RecordingButtons buttons;
        CQtAbout about;
        about.OpenWindow(buttons, "Kova", address);
        const auto* link = FindControl<QLabel>(*about.Widget(), AboutLink);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->text(), QString::fromLatin1(caption)) << address;
        // Qt guesses whether a tooltip is rich text, so the tip is compared as it would be shown
        // under Qt::AutoText, not as the raw string.
        EXPECT_EQ(test::ShownText(link->toolTip(), Qt::AutoText), QString::fromLatin1(address));
    }
}

TEST(QtAbout, TabReachesTheLinkWhichEnterAndSpaceOpen) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        RecordingButtons buttons;
        CQtAbout about;
        about.OpenWindow(buttons, "Kova", "https://help.example/");
        QWidget& box = *about.Widget();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        auto* link = FindControl<QLabel>(box, AboutLink);
        // Stops at the link or after three Tabs, so a link outside the tab order fails the
        // assertion below instead of looping forever.
        for (int tab = 0; tab < 3 && QApplication::focusWidget() != link; ++tab) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget(), link) << "the link takes the focus by Tab";
        QTest::keyClick(link, key);
        EXPECT_TRUE(test::QtWaitFor([&] { return !buttons.m_pressed.empty(); })) << key;
        // Comparing the whole list also catches a key that opens the link twice.
        EXPECT_EQ(buttons.m_pressed, std::vector<int>{AboutLink}) << "not Close: " << key;
    }
}

}  // namespace
}  // namespace kova
