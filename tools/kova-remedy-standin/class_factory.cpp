#include "class_factory.h"

#include "automation_objects.h"

namespace kova {

HRESULT CApplicationFactory::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT CApplicationFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (outer != nullptr) {
        return CLASS_E_NOAGGREGATION;
    }
    std::unique_ptr<IRemedyApplication> application;
    const HRESULT code = m_standin->CreateApplication(application);
    if (FAILED(code)) {
        return code;
    }
    IDispatch* made = MakeApplicationObject(m_lifetime, m_running, std::move(application));
    const HRESULT asked = made->QueryInterface(iid, object);
    // Drops the factory's own reference; after a successful query the client's remains, and after
    // a failed one nothing here keeps the object.
    made->Release();
    return asked;
}

HRESULT CApplicationFactory::LockServer(BOOL lock) {
    if (lock) {
        m_lifetime.Hold();
    } else {
        m_lifetime.Release();
    }
    return S_OK;
}

}  // namespace kova
