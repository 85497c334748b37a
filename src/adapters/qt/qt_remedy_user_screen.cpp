// The stand-in's frame and form windows: following the stand-in's state, its show and
// foreground requests, and reporting the frame's minimising.
#include "qt_remedy_user_screen.h"

#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QThread>
#include <QVBoxLayout>

#include <set>

#include "qt_deliver_later.h"
#include "qt_remedy_form_view.h"
#include "qt_widget_names.h"

namespace kova {

class CQtRemedyUserScreen::CFrame : public QWidget {
  public:
    std::function<void(bool)> m_onMinimised;

  protected:
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange && m_onMinimised) {
            // Read now, since the state may have changed again by the time the report is
            // delivered. Maximising is a state change too, so the listener can be told false
            // without a minimise before it.
            const bool minimised = isMinimized();
            DeliverLater(*this, [this, minimised] { m_onMinimised(minimised); });
        }
    }
};

namespace {

// The stand-in may be asked from another thread; widgets change only on their own.
template <class Call>
void OnWidgetThread(QWidget& widget, Call&& call) {
    // On the widgets' own thread the work is done when this returns; from another it is only
    // queued, so the call must own what it uses. A queued call is dropped if the widget is
    // destroyed first.
    if (QThread::currentThread() == widget.thread()) {
        call();
    } else {
        QMetaObject::invokeMethod(&widget, std::forward<Call>(call), Qt::QueuedConnection);
    }
}

}  // namespace

CQtRemedyUserScreen::CQtRemedyUserScreen() : m_frame(std::make_unique<CFrame>()) {
    m_frame->setObjectName(QStringLiteral("remedyUserFrame"));
    // A pop in stealth mode must not take the agent's focus: only the automation raises it.
    m_frame->setAttribute(Qt::WA_ShowWithoutActivating);
    m_frame->resize(600, 400);
    // Made without a parent: adding it to the layout below gives it to the frame, which then
    // deletes it.
    m_area = new QMdiArea;
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* layout = new QVBoxLayout(m_frame.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_area);
    // Said in the window too, as a picture of it shows no caption where no window manager runs.
    auto* note = new QLabel(QStringLiteral("Stand-in for Remedy User, inside Kova for Remedy"));
    note->setTextFormat(Qt::PlainText);
    note->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(note);
}

CQtRemedyUserScreen::~CQtRemedyUserScreen() = default;

void CQtRemedyUserScreen::SetMinimisedListener(std::function<void(bool)> listener) {
    // Set directly on the calling thread, unlike the requests below, while changeEvent reads it on
    // the widgets' thread, so call it there. An empty function turns the reports off.
    m_frame->m_onMinimised = std::move(listener);
}

QWidget& CQtRemedyUserScreen::Frame() const {
    return *m_frame;
}

QMdiArea& CQtRemedyUserScreen::FormArea() const {
    return *m_area;
}

QMdiSubWindow* CQtRemedyUserScreen::FormWindow(RemedyWindow window) const {
    const auto found = m_formWindows.find(window);
    return found == m_formWindows.end() ? nullptr : found->second.m_pWindow;
}

CQtRemedyFormView* CQtRemedyUserScreen::FormView(RemedyWindow window) const {
    const auto found = m_formWindows.find(window);
    return found == m_formWindows.end() ? nullptr : found->second.m_pView;
}

void CQtRemedyUserScreen::ShowState(const CRemedyUserScreenState& state) {
    // The state is captured by copy, as a queued call runs after the caller's reference may be
    // gone.
    OnWidgetThread(*m_frame, [this, state] { Apply(state); });
}

void CQtRemedyUserScreen::ShowWindow(RemedyWindow window, int showCommand) {
    OnWidgetThread(*m_frame, [this, window, showCommand] { Show(window, showCommand); });
}

void CQtRemedyUserScreen::SetForegroundWindow(RemedyWindow window) {
    OnWidgetThread(*m_frame, [this, window] { Raise(window); });
}

void CQtRemedyUserScreen::AddFormWindow(RemedyWindow window) {
    auto* view = new CQtRemedyFormView;
    // Closing is the desktop client's to decide: the window has no close box.
    QMdiSubWindow* sub =
        m_area->addSubWindow(view, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowMinMaxButtonsHint);
    sub->show();
    // The subwindow owns the view, so both pointers end together when Apply deletes the subwindow
    // and erases this entry.
    m_formWindows[window] = CFormWindow{sub, view};
}

// Example: with windows A and B open and a state listing B and C, A is deleted, B keeps its
// widgets and gets new texts, and C is added, which also shows a hidden frame.
void CQtRemedyUserScreen::Apply(const CRemedyUserScreenState& state) {
    m_hFrame = state.m_hFrame;
    m_frame->setWindowTitle(ToQt(state.m_strFrameTitle) + QStringLiteral(" (stand-in)"));
    std::set<RemedyWindow> open;
    for (const CRemedyFormWindowState& form : state.m_windows) {
        open.insert(form.m_hWindow);
    }
    for (auto it = m_formWindows.begin(); it != m_formWindows.end();) {
        if (open.count(it->first) == 0) {
            delete it->second.m_pWindow;
            it = m_formWindows.erase(it);
        } else {
            ++it;
        }
    }
    bool appeared = false;
    for (const CRemedyFormWindowState& form : state.m_windows) {
        auto found = m_formWindows.find(form.m_hWindow);
        if (found == m_formWindows.end()) {
            AddFormWindow(form.m_hWindow);
            found = m_formWindows.find(form.m_hWindow);
            appeared = true;
        }
        found->second.m_pWindow->setWindowTitle(ToQt(form.m_strTitle));
        found->second.m_pView->Show(form);
        found->second.m_pWindow->adjustSize();
    }
    // Done after the loop, as showing an added window can change the active one, and after the
    // view's Show, which stores the field to focus. An unknown handle leaves the active window as
    // it is.
    if (const auto active = m_formWindows.find(state.m_hActive); active != m_formWindows.end()) {
        m_area->setActiveSubWindow(active->second.m_pWindow);
        active->second.m_pView->FocusField();
    }
    if (m_hFrame == kNoRemedyWindow) {
        m_frame->hide();
    } else if (appeared && m_frame->isHidden()) {
        m_frame->show();
    }
}

void CQtRemedyUserScreen::Show(RemedyWindow window, int showCommand) {
    QWidget* shown = window == m_hFrame && m_hFrame != kNoRemedyWindow
                         ? static_cast<QWidget*>(m_frame.get())
                         : FormWindow(window);
    if (shown == nullptr) {
        return;
    }
    // Restoring clears just these two flags and keeps the others; any other command shows the
    // window in the state it has.
    if (showCommand == IRemedyForeground::ShowRestore) {
        shown->setWindowState(shown->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    }
    shown->show();
}

void CQtRemedyUserScreen::Raise(RemedyWindow window) {
    // A form is made active inside the area and then the frame is raised as well; the frame's own
    // handle skips the first step, and an unknown handle does nothing.
    if (QMdiSubWindow* form = FormWindow(window)) {
        m_area->setActiveSubWindow(form);
    } else if (window != m_hFrame || m_hFrame == kNoRemedyWindow) {
        return;
    }
    m_frame->show();
    m_frame->raise();
    m_frame->activateWindow();
}

}  // namespace kova
