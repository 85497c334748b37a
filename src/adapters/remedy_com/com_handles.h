// Owners of the COM resources the adapter holds: an IDispatch reference, a COM string and a
// VARIANT, each released once when its owner goes.
#pragma once

#include <windows.h>

#include <ole2.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace kova {

// One reference to an automation object.
class CDispatchRef {
  public:
    CDispatchRef() = default;
    // Takes over a reference the caller already holds.
    explicit CDispatchRef(IDispatch* dispatch) : m_pDispatch(dispatch) {}
    CDispatchRef(CDispatchRef&& other) noexcept
        : m_pDispatch(std::exchange(other.m_pDispatch, nullptr)) {}
    CDispatchRef& operator=(CDispatchRef&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.m_pDispatch, nullptr));
        }
        return *this;
    }
    CDispatchRef(const CDispatchRef&) = delete;
    CDispatchRef& operator=(const CDispatchRef&) = delete;
    ~CDispatchRef() { Reset(); }

    // The object's automation interface, none when it offers none.
    static CDispatchRef FromUnknown(IUnknown* unknown);

    explicit operator bool() const { return m_pDispatch != nullptr; }
    IDispatch* Get() const { return m_pDispatch; }
    void Reset(IDispatch* dispatch = nullptr) {
        if (m_pDispatch != nullptr) {
            m_pDispatch->Release();
        }
        m_pDispatch = dispatch;
    }

  private:
    IDispatch* m_pDispatch = nullptr;
};

// A COM string made from UTF-8.
class CBstr {
  public:
    explicit CBstr(std::string_view text);
    CBstr(const CBstr&) = delete;
    CBstr& operator=(const CBstr&) = delete;
    ~CBstr() { ::SysFreeString(m_bstr); }
    BSTR Get() const { return m_bstr; }

  private:
    BSTR m_bstr = nullptr;
};

// A COM string's text as UTF-8; a null string is empty.
std::string NarrowBstr(BSTR text);

class CVariant {
  public:
    CVariant() { ::VariantInit(&m_variant); }
    static CVariant Int(std::int32_t value);
    static CVariant Text(std::string_view text);
    // A text that must not outlive its use (a password): its characters are wiped before the
    // string is freed, and so is the wide copy it was made from.
    static CVariant SecretText(std::string_view text);
    CVariant(CVariant&& other) noexcept : CVariant() { Swap(other); }
    CVariant& operator=(CVariant&& other) noexcept {
        Swap(other);
        return *this;
    }
    CVariant(const CVariant&) = delete;
    CVariant& operator=(const CVariant&) = delete;
    ~CVariant() {
        if (m_bSecret) {
            WipeSecret();
        }
        ::VariantClear(&m_variant);
    }
    // Overwrites a secret text's characters with zeros, its length kept.
    void WipeSecret();

    VARIANT* Get() { return &m_variant; }
    const VARIANT& Value() const { return m_variant; }
    // The value as a 32-bit number; a failure code when it is none.
    HRESULT ToInt(std::int32_t& value) const;
    // The value as text: empty when it is empty or null; a failure code when it is no text.
    HRESULT ToText(std::string& text) const;
    // The object it holds (its automation interface); none when it holds none.
    CDispatchRef ToDispatch() const;

  private:
    void Swap(CVariant& other) noexcept {
        std::swap(m_variant, other.m_variant);
        std::swap(m_bSecret, other.m_bSecret);
    }

    VARIANT m_variant;
    bool m_bSecret = false;
};

}  // namespace kova
