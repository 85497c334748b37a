// Where a dialog comes up: over the window it belongs to.
#pragma once

#include <windows.h>

namespace kova {

// Centres window over its owner, or over the work area of the owner's monitor (the primary one
// without an owner) when the owner is not a visible window; kept inside that work area.
void CentreOverOwner(HWND window);

}  // namespace kova
