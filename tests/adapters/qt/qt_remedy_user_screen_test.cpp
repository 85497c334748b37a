// The stand-in desktop client's windows on Qt, offscreen, filled by real Thick pops through the
// stand-in: the frame and its form window appear with the caller's text as plain text, a saved
// pop shows its entry id in the reopened window, a minimised frame is restored by the pop, and
// writes from another thread reach the window on Qt's.
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <thread>

#include "adapters/qt/qt_remedy_form_view.h"
#include "adapters/qt/qt_remedy_user_screen.h"
#include "pop/remedy_pop_fixture.h"
#include "qt_test_support.h"

namespace kova::test {
namespace {

const std::string kRichCaller = "<b>555</b> &amp; <i>1234</i>";

class QtRemedyUserScreenTest : public RemedyPopTest {
  protected:
    QtRemedyUserScreenTest() {
        m_screen.SetMinimisedListener(
            [this](bool minimised) { m_standin->SetFrameMinimised(minimised); });
        m_standin->SetScreen(&m_screen);
    }
    ~QtRemedyUserScreenTest() override { m_standin->SetScreen(nullptr); }

    QMdiSubWindow* ActiveFormWindow() const {
        return m_screen.FormWindow(m_standin->ActiveWindow());
    }
    // Gives null when the active window has no form view, so callers check the result before they
    // use it. The edit belongs to the view; look it up again after a pop, which may have replaced
    // the window.
    QLineEdit* ActiveEdit(const std::string& field) const {
        CQtRemedyFormView* view = m_screen.FormView(m_standin->ActiveWindow());
        return view == nullptr ? nullptr : view->Edit(field);
    }

    CQtRemedyUserScreen m_screen;
};

TEST_F(QtRemedyUserScreenTest, AThickPopShowsItsFormWithTheCallersTextAsPlainText) {
    Configure("alertcallerid=1,alertthisdn=1,alertuserdata=1,");
    EXPECT_FALSE(m_screen.Frame().isVisible());
    ASSERT_EQ(Alert(PopAlerting, kRichCaller), 0);

    ASSERT_TRUE(m_screen.Frame().isVisible());
    EXPECT_EQ(m_screen.Frame().windowTitle(), "Remedy User (stand-in)");
    ASSERT_EQ(m_screen.FormArea().subWindowList().size(), 1);
    ASSERT_NE(ActiveFormWindow(), nullptr);
    EXPECT_EQ(ActiveFormWindow()->windowTitle(), "Case Log - New");
    EXPECT_EQ(m_screen.FormArea().currentSubWindow(), ActiveFormWindow());
    // Field "1" is where a saved entry's id appears, so it is empty on this new, unsaved form. The
    // caller's text holds "&amp;" as well as tags: read as rich text it would show a bare "&" and
    // no longer match.
    for (const auto& [field, value] : std::vector<std::pair<std::string, std::string>>{
             {"f_caller", kRichCaller}, {"f_dn", "4001"}, {"f_userdata", "ud"}, {"1", ""}}) {
        QLineEdit* edit = ActiveEdit(field);
        ASSERT_NE(edit, nullptr) << field;
        EXPECT_EQ(FromQt(edit->text()), value) << field;
        EXPECT_TRUE(edit->isReadOnly()) << field;
        EXPECT_TRUE(edit->isVisibleTo(&m_screen.Frame())) << field;
    }
    // Finds the edit by its accessible name too, which ties the field's label to the same widget
    // that the view returns for that field.
    EXPECT_EQ(NamedControl<QLineEdit>(*ActiveFormWindow(), "f_caller"), ActiveEdit("f_caller"));
    const QList<QLabel*> labels = ActiveFormWindow()->findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    for (const QLabel* label : labels) {
        // A QLabel starts as AutoText, which would turn tagged text rich, so each label needs the
        // plain format set explicitly.
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << FromQt(label->text());
    }

    // The window follows each write at once, not when the event loop next runs.
    std::unique_ptr<IRemedyForm> form;
    std::unique_ptr<IRemedyApplication> application;
    ASSERT_EQ(m_standin->GetRunningApplication(application), kComOk);
    ASSERT_EQ(application->GetActiveForm(form), kComOk);
    std::unique_ptr<IRemedyField> field;
    ASSERT_EQ(form->GetField("f_caller", field), kComOk);
    ASSERT_EQ(field->PutValue("5559876"), kComOk);
    EXPECT_EQ(ActiveEdit("f_caller")->text(), "5559876");
}

TEST_F(QtRemedyUserScreenTest, ASavedPopShowsItsEntryIdAndRestoresTheMinimisedFrame) {
    Configure("saveformonpop=1,alertcallerid=1,");
    m_screen.Frame().showMinimized();
    ASSERT_TRUE(QtWaitFor([&] { return m_standin->IsMinimised(m_standin->FindFrameWindow()); }));

    ASSERT_EQ(Alert(), 0);
    const auto entries = m_standin->Entries("Case Log");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(m_screen.Frame().isVisible());
    EXPECT_FALSE(m_screen.Frame().isMinimized());
    // The new form's window was closed and the saved entry reopened in its place.
    ASSERT_EQ(m_screen.FormArea().subWindowList().size(), 1);
    ASSERT_NE(ActiveFormWindow(), nullptr);
    EXPECT_EQ(ActiveFormWindow()->windowTitle(), "Case Log - Modify");
    ASSERT_NE(ActiveEdit("1"), nullptr);
    EXPECT_EQ(FromQt(ActiveEdit("1")->text()), entries[0].m_strEntryId);
    EXPECT_EQ(FromQt(ActiveEdit("f_caller")->text()), "5551234");
    EXPECT_TRUE(QtWaitFor([&] { return !m_standin->IsMinimised(m_standin->FindFrameWindow()); }));
}

TEST_F(QtRemedyUserScreenTest, WritesFromAnotherThreadReachTheWindowOnQtsThread) {
    Configure("alertcallerid=1,");
    ASSERT_EQ(Alert(), 0);
    // The thread fetches its own application, form and field. If a step fails the write is left
    // out, and the wait further down runs into its time limit and fails the test.
    std::thread writer([this] {
        std::unique_ptr<IRemedyApplication> application;
        std::unique_ptr<IRemedyForm> form;
        std::unique_ptr<IRemedyField> field;
        if (m_standin->GetRunningApplication(application) == kComOk &&
            application->GetActiveForm(form) == kComOk && form &&
            form->GetField("f_note", field) == kComOk) {
            field->PutValue("from the timer thread");
        }
    });
    // Blocks Qt's thread without running events, so a PutValue that waited for that thread would
    // hang here. The text can arrive only in the wait that follows, which runs the events.
    writer.join();
    EXPECT_TRUE(QtWaitFor([&] {
        QLineEdit* edit = ActiveEdit("f_note");
        return edit != nullptr && edit->text() == "from the timer thread";
    }));
}

}  // namespace
}  // namespace kova::test
