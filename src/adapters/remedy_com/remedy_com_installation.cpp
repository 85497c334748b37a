// Only the local server is asked for: the desktop client is a program of its own.
#include "adapters/remedy_com/remedy_com_installation.h"

#include <windows.h>

#include <ole2.h>

#include <utility>

#include "adapters/remedy_com/com_handles.h"
#include "adapters/remedy_com/remedy_com_objects.h"
#include "platform/win32/wide_text.h"

namespace kova {

CRemedyComInstallation::CRemedyComInstallation(std::string progId)
    : m_strProgId(std::move(progId)) {}

HRESULT CRemedyComInstallation::LookUpClass(CLSID& classId) const {
    const std::wstring progId = Widen(m_strProgId);
    return ::CLSIDFromProgID(progId.c_str(), &classId);
}

bool CRemedyComInstallation::IsInstalled() {
    CLSID classId{};
    return SUCCEEDED(LookUpClass(classId));
}

ComResult CRemedyComInstallation::GetRunningApplication(
    std::unique_ptr<IRemedyApplication>& application) {
    application.reset();
    CLSID classId{};
    HRESULT code = LookUpClass(classId);
    if (FAILED(code)) {
        return code;
    }
    IUnknown* running = nullptr;
    code = ::GetActiveObject(classId, nullptr, &running);
    if (FAILED(code) || running == nullptr) {
        return FAILED(code) ? code : E_FAIL;
    }
    CDispatchRef dispatch = CDispatchRef::FromUnknown(running);
    running->Release();
    if (!dispatch) {
        return E_NOINTERFACE;
    }
    application = MakeComApplication(std::move(dispatch));
    return S_OK;
}

ComResult CRemedyComInstallation::CreateApplication(
    std::unique_ptr<IRemedyApplication>& application) {
    application.reset();
    CLSID classId{};
    HRESULT code = LookUpClass(classId);
    if (FAILED(code)) {
        return code;
    }
    IDispatch* created = nullptr;
    code = ::CoCreateInstance(classId, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&created));
    if (FAILED(code)) {
        return code;
    }
    if (created == nullptr) {
        return E_NOINTERFACE;
    }
    application = MakeComApplication(CDispatchRef(created));
    return S_OK;
}

}  // namespace kova
