// The About box on Win32: the program's icon (when the program has one), the product text, the
// link (underlined, blue, purple once visited, a hand cursor, its address as tool tip; a local
// help page shown by name), "&View Log" and "&Close", the default. A tool dialog from its
// template, centred over its owner and modal for the agent; a click on the link, or Enter and
// Space on it, is reported as a press.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

#include "adapters/win32/win32_tool_dialog.h"
#include "ports/about_view.h"

namespace kova {

// The dialog's template in the program's resources.
inline constexpr int kAboutDialogId = 100;
inline constexpr COLORREF kLinkColour = RGB(0, 0, 255);
inline constexpr COLORREF kVisitedLinkColour = RGB(128, 0, 128);

class CWin32About : public IAboutView, public CWin32ToolDialog {
  public:
    explicit CWin32About(HWND owner = nullptr) : CWin32ToolDialog(owner) {}
    ~CWin32About() override;

    void OpenWindow(IAboutButtons& buttons, const std::string& productText,
                    const std::string& linkAddress) override;
    void SetLinkVisited() override;
    void CloseWindow() override;

  protected:
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroyed() override;
    int PressOf(int commandId) const override;
    void OnPress(int pressed) override;

  private:
    static LRESULT CALLBACK LinkProc(HWND link, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR subclassId, DWORD_PTR self);
    void MakeLink(const std::string& address);
    void SetIcons();
    void CentreOverOwner();

    IAboutButtons* m_pButtons = nullptr;
    bool m_bVisited = false;
    struct CFontDeleter {
        void operator()(HFONT font) const { DeleteObject(font); }
    };
    // The link's underlined font, released with the dialog.
    std::unique_ptr<std::remove_pointer_t<HFONT>, CFontDeleter> m_linkFont;
};

}  // namespace kova
