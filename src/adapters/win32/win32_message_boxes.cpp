// MessageBoxW for the message-box port: its answers are the port's.
#include "adapters/win32/win32_message_boxes.h"

#include "platform/win32/wide_text.h"

namespace kova {
namespace {

UINT IconStyle(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Information:
            return MB_ICONINFORMATION;
        case BoxIcon::Warning:
            return MB_ICONWARNING;
        case BoxIcon::Question:
            return MB_ICONQUESTION;
        case BoxIcon::Error:
            return MB_ICONERROR;
        case BoxIcon::None:
            break;
    }
    return 0;
}

UINT ButtonStyle(BoxButtons buttons) {
    switch (buttons) {
        case BoxButtons::OkCancel:
            return MB_OKCANCEL;
        case BoxButtons::YesNo:
            return MB_YESNO;
        case BoxButtons::Ok:
            break;
    }
    return MB_OK;
}

}  // namespace

HWND BoxOwner(HWND mainWindow) {
    HWND active = GetActiveWindow();
    return active != nullptr ? active : mainWindow;
}

int CWin32MessageBoxes::ShowBox(const std::string& caption, const std::string& text, BoxIcon icon,
                                BoxButtons buttons) {
    // The box's answers (IDOK, IDCANCEL, IDYES, IDNO) are the port's own numbers.
    const int answer =
        MessageBoxW(BoxOwner(m_mainWindow), Widen(text).c_str(), Widen(caption).c_str(),
                    IconStyle(icon) | ButtonStyle(buttons) | MB_SETFOREGROUND);
    return answer != 0 ? answer : AnswerCancel;
}

}  // namespace kova
