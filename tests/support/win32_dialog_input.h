// The agent's hand on Win32 dialogs in tests: real mouse clicks on controls, keys handed to a
// dialog's manager as the main loop hands them, typing into edits, and the thread's messages
// dispatched as the main loop dispatches them.
#pragma once

#include <windows.h>

#include <string>

namespace kova::test {

// Dispatches the thread's messages, a dialog's through IsDialogMessageW as the main loop does,
// until the queue has run dry: whatever the handled messages posted has been handled too.
void DispatchAsTheMainLoop();

// A real left click at the control's centre, then the messages dispatched until the release
// has reached the control's top-level window and the queue has run dry (a disabled control's
// click goes to its dialog). False when the release never came.
bool ClickControl(HWND control);

// A key pressed and released on the focused control of dialog, handed to its manager as the main
// loop does (a WM_KEYDOWN and WM_KEYUP through IsDialogMessageW), then dispatched dry.
void KeyToDialog(HWND dialog, WORD virtualKey);

// Replaces an edit's whole text by text, as a paste over a full selection does.
void TypeOver(HWND edit, const std::string& text);

// The close box: the system command it sends, then dispatched dry.
void CloseByItsBox(HWND window);

}  // namespace kova::test
