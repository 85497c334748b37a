// COM strings and VARIANTs: UTF-8 inside, UTF-16 at the automation's border.
#include "adapters/remedy_com/com_handles.h"

#include "platform/win32/wide_text.h"

namespace kova {

// Converts between UTF-8 text or numbers and COM's strings and VARIANTs, and gets an object's
// automation interface. FromUnknown keeps the reference that QueryInterface adds and leaves the
// caller's own alone. Conversions go into a temporary VARIANT, so the held value stays as it was.
CDispatchRef CDispatchRef::FromUnknown(IUnknown* unknown) {
    IDispatch* dispatch = nullptr;
    if (unknown == nullptr ||
        FAILED(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)))) {
        return CDispatchRef();
    }
    return CDispatchRef(dispatch);
}

CBstr::CBstr(std::string_view text) {
    const std::wstring wide = Widen(text);
    // The length is passed, so a zero character inside the text does not cut it short.
    m_bstr = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

std::string NarrowBstr(BSTR text) {
    if (text == nullptr) {
        return {};
    }
    return Narrow(std::wstring_view(text, ::SysStringLen(text)));
}

CVariant CVariant::Int(std::int32_t value) {
    CVariant variant;
    variant.m_variant.vt = VT_I4;
    variant.m_variant.lVal = value;
    return variant;
}

CVariant CVariant::Text(std::string_view text) {
    const std::wstring wide = Widen(text);
    CVariant variant;
    variant.m_variant.bstrVal = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    variant.m_variant.vt = VT_BSTR;
    return variant;
}

CVariant CVariant::SecretText(std::string_view text) {
    std::wstring wide = Widen(text);
    CVariant variant;
    variant.m_variant.bstrVal = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    variant.m_variant.vt = VT_BSTR;
    variant.m_bSecret = true;
    // A plain fill before the string is freed could be optimised away; this one is not.
    SecureZeroMemory(wide.data(), wide.size() * sizeof(wchar_t));
    return variant;
}

void CVariant::WipeSecret() {
    if (m_variant.vt == VT_BSTR && m_variant.bstrVal != nullptr) {
        // The length comes from the string's prefix, not from a terminator: 8 characters are 16
        // bytes, also on a second wipe.
        SecureZeroMemory(m_variant.bstrVal, ::SysStringByteLen(m_variant.bstrVal));
    }
}

HRESULT CVariant::ToInt(std::int32_t& value) const {
    VARIANT converted;
    ::VariantInit(&converted);
    // A text "42" gives 42. On failure the caller's value is left untouched.
    const HRESULT code =
        ::VariantChangeType(&converted, const_cast<VARIANT*>(&m_variant), 0, VT_I4);
    if (SUCCEEDED(code)) {
        value = converted.lVal;
    }
    ::VariantClear(&converted);
    return code;
}

HRESULT CVariant::ToText(std::string& text) const {
    text.clear();
    // Answered here because the conversion below refuses a null.
    if (m_variant.vt == VT_EMPTY || m_variant.vt == VT_NULL) {
        return S_OK;
    }
    if (m_variant.vt == VT_BSTR) {
        text = NarrowBstr(m_variant.bstrVal);
        return S_OK;
    }
    VARIANT converted;
    ::VariantInit(&converted);
    const HRESULT code =
        ::VariantChangeType(&converted, const_cast<VARIANT*>(&m_variant), 0, VT_BSTR);
    if (SUCCEEDED(code)) {
        text = NarrowBstr(converted.bstrVal);
    }
    ::VariantClear(&converted);
    // The converted string is freed by now; text holds its own copy.
    return code;
}

CDispatchRef CVariant::ToDispatch() const {
    if (m_variant.vt == VT_DISPATCH || m_variant.vt == VT_UNKNOWN) {
        // IDispatch derives from IUnknown and the union's members share storage, so punkVal serves
        // both types.
        return CDispatchRef::FromUnknown(m_variant.punkVal);
    }
    return CDispatchRef();
}

}  // namespace kova
