/*
 * Carries a late-bound call from a name to a typed operation. GetIDsOfNames turns the name into a
 * DISPID from the object's table, Invoke checks that DISPID against the same table and hands the
 * derived class's Call the arguments and an empty result, and the Set functions fill that result.
 * Each object holds the server's lifetime from construction to destruction, so the reference count
 * also decides when that hold ends.
 */
#include "dispatch_object.h"

#include <cwchar>

#include "bstr_text.h"

namespace kova {

namespace {

// Arguments arrive last first.
HRESULT ArgumentAs(const DISPPARAMS& params, UINT position, VARTYPE type, VARIANT& converted) {
    if (position >= params.cArgs) {
        return DISP_E_BADPARAMCOUNT;
    }
    // With three arguments, position 0 reads rgvarg[2] and position 2 reads rgvarg[0]; the check
    // above keeps the unsigned subtraction from wrapping.
    VARIANT& given = params.rgvarg[params.cArgs - 1 - position];
    ::VariantInit(&converted);
    // The conversion goes into a separate VARIANT, leaving the caller's argument unchanged;
    // whatever the cause of a failure, it is reported as a type mismatch.
    return FAILED(::VariantChangeType(&converted, &given, 0, type)) ? DISP_E_TYPEMISMATCH : S_OK;
}

}  // namespace

HRESULT CDispatchArguments::Text(UINT position, std::string& text) const {
    VARIANT converted;
    const HRESULT code = ArgumentAs(m_params, position, VT_BSTR, converted);
    if (SUCCEEDED(code)) {
        // The converted string belongs to this call, so it is copied out and then cleared.
        text = BstrText(converted.bstrVal);
        ::VariantClear(&converted);
    }
    return code;
}

HRESULT CDispatchArguments::Number(UINT position, std::int32_t& number) const {
    VARIANT converted;
    const HRESULT code = ArgumentAs(m_params, position, VT_I4, converted);
    if (SUCCEEDED(code)) {
        // A VT_I4 owns no memory, so there is nothing to clear.
        number = converted.lVal;
    }
    return code;
}

CDispatchObject::CDispatchObject(CServerLifetime& lifetime, const IID& ownInterface,
                                 std::span<const CDispatchMember> members)
    : m_lifetime(lifetime), m_ownInterface(ownInterface), m_members(members) {
    m_lifetime.Hold();
}

CDispatchObject::~CDispatchObject() {
    m_lifetime.Release();
}

HRESULT CDispatchObject::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == m_ownInterface) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CDispatchObject::AddRef() {
    return static_cast<ULONG>(::InterlockedIncrement(&m_nReferences));
}

ULONG CDispatchObject::Release() {
    // The new count is kept in a local because the member is gone after the delete.
    const LONG left = ::InterlockedDecrement(&m_nReferences);
    if (left == 0) {
        delete this;
    }
    return static_cast<ULONG>(left);
}

HRESULT CDispatchObject::GetTypeInfoCount(UINT* count) {
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = 0;
    return S_OK;
}

HRESULT CDispatchObject::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info != nullptr) {
        *info = nullptr;
    }
    return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT CDispatchObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    m_lifetime.CountCall();
    if (names == nullptr || ids == nullptr || count == 0) {
        return E_INVALIDARG;
    }
    // Only the member's own name is known; names of its parameters are not.
    for (UINT i = 0; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
    }
    for (const CDispatchMember& member : m_members) {
        if (::_wcsicmp(member.m_pszName, names[0]) == 0) {
            ids[0] = member.m_id;
            // Further names would be parameter names, so the call fails as a whole although ids[0]
            // has been found.
            return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
        }
    }
    return DISP_E_UNKNOWNNAME;
}

HRESULT CDispatchObject::Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                VARIANT* result, EXCEPINFO*, UINT* argumentError) {
    m_lifetime.CountCall();
    if (params == nullptr) {
        return E_INVALIDARG;
    }
    bool known = false;
    for (const CDispatchMember& entry : m_members) {
        known = known || entry.m_id == member;
    }
    if (!known) {
        return DISP_E_MEMBERNOTFOUND;
    }
    VARIANT value;
    ::VariantInit(&value);
    const HRESULT code = Call(member, flags, CDispatchArguments(*params), value);
    if (code == DISP_E_TYPEMISMATCH && argumentError != nullptr) {
        *argumentError = 0;
    }
    // The plain copy moves ownership of a string or object reference to the caller. A caller who
    // wants no result gets none, and the value is freed here instead.
    if (result != nullptr) {
        *result = value;
    } else {
        ::VariantClear(&value);
    }
    return code;
}

void SetObjectResult(VARIANT& result, IDispatch* object) {
    result.vt = VT_DISPATCH;
    // No AddRef: the VARIANT takes over the reference passed in, and clearing it releases that
    // one.
    result.pdispVal = object;
}

void SetTextResult(VARIANT& result, const std::string& text) {
    result.vt = VT_BSTR;
    result.bstrVal = AllocBstr(text);
}

void SetNumberResult(VARIANT& result, std::int32_t number) {
    result.vt = VT_I4;
    result.lVal = number;
}

}  // namespace kova
