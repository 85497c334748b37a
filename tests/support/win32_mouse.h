// Real mouse input for tests of Win32 windows, and what a screen reader reads of them.
#pragma once

#include <windows.h>

#include <string>

namespace kova::test {

enum class MouseButton { Left, Right };

// Presses and releases the button at the centre of window, then dispatches the thread's
// messages until the release has reached the window and the queue has run dry: whatever the
// window posted on it has been handled too. False when the release never arrived.
bool ClickAndDispatch(HWND window, MouseButton button);

// The window's text as UTF-8; empty for no window.
std::string WindowTextOf(HWND window);

}  // namespace kova::test
