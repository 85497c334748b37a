#include "running_registration.h"

#include <oleauto.h>

namespace kova {

void CRunningRegistration::Offer(IUnknown* object) {
    if (m_object != nullptr || object == nullptr) {
        return;
    }
    DWORD cookie = 0;
    if (SUCCEEDED(::RegisterActiveObject(object, m_classId, ACTIVEOBJECT_WEAK, &cookie))) {
        m_object = object;
        m_cookie = cookie;
    }
}

void CRunningRegistration::Withdraw(IUnknown* object) {
    if (m_object == nullptr || m_object != object) {
        return;
    }
    const DWORD cookie = m_cookie;
    m_object = nullptr;
    m_cookie = 0;
    ::RevokeActiveObject(cookie, nullptr);
}

}  // namespace kova
