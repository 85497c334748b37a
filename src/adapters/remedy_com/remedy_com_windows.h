// CRemedyComWindows: the desktop help-desk client's frame, its multiple-document client and
// its form windows, found and asked through the system's window calls.
#pragma once

#include <string>

#include "ports/remedy_user_windows.h"

namespace kova {

// The window class of the desktop client's frame.
inline constexpr const wchar_t* kRemedyFrameClass = L"ArFrame";

class CRemedyComWindows final : public IRemedyWindowFinder,
                                public IRemedyFormWindows,
                                public IRemedyForeground {
  public:
    explicit CRemedyComWindows(std::wstring frameClass = kRemedyFrameClass);

    // --- IRemedyWindowFinder
    RemedyWindow FindFrameWindow() override;
    RemedyWindow FindFormArea(RemedyWindow frame) override;
    bool VisitChildWindows(RemedyWindow frame, const Visitor& visitor) override;
    std::string GetWindowTitle(RemedyWindow window) override;

    // --- IRemedyFormWindows
    void ActivateFormWindow(RemedyWindow formArea, RemedyWindow window) override;
    void DestroyFormWindow(RemedyWindow formArea, RemedyWindow window) override;
    RemedyWindow GetActiveFormWindow(RemedyWindow formArea) override;
    void CloseWindow(RemedyWindow window) override;

    // --- IRemedyForeground
    RemedyWindow GetForegroundWindow() override;
    void SetForegroundWindow(RemedyWindow window) override;
    bool IsMinimised(RemedyWindow window) override;
    void ShowWindow(RemedyWindow window, int showCommand) override;

  private:
    std::wstring m_strFrameClass;
};

}  // namespace kova
