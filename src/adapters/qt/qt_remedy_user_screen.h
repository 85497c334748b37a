// The desktop help-desk client's stand-in on Qt: its frame as a real window, holding a form area
// with one window per form, captioned as the stand-in titles it; shown when a form window first
// appears (without taking the focus), and shown, restored and raised as the automation asks.
// The agent minimising the frame is reported, so that the automation restores it.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "ports/remedy_user_screen.h"

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace kova {

class CQtRemedyFormView;

class CQtRemedyUserScreen : public IRemedyUserScreen {
  public:
    CQtRemedyUserScreen();
    ~CQtRemedyUserScreen() override;
    CQtRemedyUserScreen(const CQtRemedyUserScreen&) = delete;
    CQtRemedyUserScreen& operator=(const CQtRemedyUserScreen&) = delete;

    // Told, from the event loop, whether the agent minimised the frame or restored it.
    void SetMinimisedListener(std::function<void(bool minimised)> listener);

    // For pictures and tests.
    QWidget& Frame() const;
    QMdiArea& FormArea() const;
    QMdiSubWindow* FormWindow(RemedyWindow window) const;
    CQtRemedyFormView* FormView(RemedyWindow window) const;

    // Called from any thread; the windows change on Qt's.
    void ShowState(const CRemedyUserScreenState& state) override;
    void ShowWindow(RemedyWindow window, int showCommand) override;
    void SetForegroundWindow(RemedyWindow window) override;

  private:
    class CFrame;
    struct CFormWindow {
        QMdiSubWindow* m_pWindow;
        CQtRemedyFormView* m_pView;
    };

    void Apply(const CRemedyUserScreenState& state);
    void Show(RemedyWindow window, int showCommand);
    void Raise(RemedyWindow window);
    void AddFormWindow(RemedyWindow window);

    std::unique_ptr<CFrame> m_frame;
    QMdiArea* m_area;
    RemedyWindow m_hFrame = kNoRemedyWindow;
    std::map<RemedyWindow, CFormWindow> m_formWindows;
};

}  // namespace kova
