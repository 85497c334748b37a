// The owner's enabled state, taken and given back.
#include "adapters/win32/win32_disabled_owner.h"

namespace kova {

void CDisabledOwner::Hold(HWND owner) {
    Release();
    // EnableWindow answers whether the window was disabled before.
    if (owner != nullptr && IsWindow(owner) && !EnableWindow(owner, FALSE)) {
        m_owner = owner;
    }
}

void CDisabledOwner::Release() {
    if (m_owner != nullptr) {
        if (IsWindow(m_owner)) {
            EnableWindow(m_owner, TRUE);
        }
        m_owner = nullptr;
    }
}

}  // namespace kova
