// The stand-in's frame and form windows as real windows, found and driven by a client through the
// system's window calls: a frame of class "ArFrame" holding an MDI client, one MDI child per open
// form, titled as the stand-in titles it and showing its fields. What a client does to those
// windows (activating a form, closing or destroying it) is passed on to the stand-in, which
// decides, and the windows follow the stand-in's state. Lives on the server's thread, whose
// message loop serves both COM and these windows.
#pragma once

#include <windows.h>

#include <map>
#include <memory>

#include "adapters/remedy_standin/remedy_standin.h"
#include "ports/remedy_user_screen.h"

namespace kova {

inline constexpr const wchar_t* kStandinFrameClass = L"ArFrame";

class CStandinWindows final : public IRemedyUserScreen {
  public:
    // Shows the stand-in's state from now on, until destroyed.
    explicit CStandinWindows(std::shared_ptr<CRemedyStandin> standin);
    ~CStandinWindows() override;
    CStandinWindows(const CStandinWindows&) = delete;
    CStandinWindows& operator=(const CStandinWindows&) = delete;

    // Called on the windows' thread, with the stand-in locked.
    void ShowState(const CRemedyUserScreenState& state) override;
    void ShowWindow(RemedyWindow window, int showCommand) override;
    void SetForegroundWindow(RemedyWindow window) override;

  private:
    struct CFormWindow {
        HWND m_hWindow = nullptr;
        CRemedyFormWindowState m_state;
    };

    static LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK AreaProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    void Apply(const CRemedyUserScreenState& state);
    void PaintForm(HWND window);
    // The stand-in's name of a form window; none for a window it did not open.
    RemedyWindow FormOf(HWND window) const;
    HWND WindowOf(RemedyWindow form) const;
    RemedyWindow StandinFormArea() const;
    // What the client asked of a form window, passed on when the request came from outside.
    void FormActivated(HWND window);
    void FormCloseAsked(HWND window);
    void FormDestroyAsked(HWND window);

    std::shared_ptr<CRemedyStandin> m_standin;
    HWND m_hFrame = nullptr;
    HWND m_hArea = nullptr;
    WNDPROC m_areaDefault = nullptr;
    RemedyWindow m_hStandinFrame = kNoRemedyWindow;
    std::map<RemedyWindow, CFormWindow> m_forms;
    // Set while the windows follow the stand-in: what they do then is no request of a client's.
    bool m_bApplying = false;
};

}  // namespace kova
