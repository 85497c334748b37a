// An automation object reached by name only: GetIDsOfNames looks the member up in the object's
// table (without regard to case, as automation names are), and Invoke hands the call with its
// arguments, in the order the caller wrote them, to the object. A failure of the operation
// itself is Invoke's own result, so the caller sees the code as it is.
#pragma once

#include <windows.h>

#include <oaidl.h>
#include <oleauto.h>

#include <cstdint>
#include <span>
#include <string>

#include "server_lifetime.h"

namespace kova {

struct CDispatchMember {
    const wchar_t* m_pszName;
    DISPID m_id;
};

// The arguments of one call, first argument first.
class CDispatchArguments {
  public:
    explicit CDispatchArguments(const DISPPARAMS& params) : m_params(params) {}
    UINT Count() const { return m_params.cArgs; }
    // DISP_E_TYPEMISMATCH when the argument cannot be taken as that type.
    HRESULT Text(UINT position, std::string& text) const;
    HRESULT Number(UINT position, std::int32_t& number) const;

  private:
    const DISPPARAMS& m_params;
};

class CDispatchObject : public IDispatch {
  public:
    // ownInterface: the interface the object is also asked for by its clients.
    CDispatchObject(CServerLifetime& lifetime, const IID& ownInterface,
                    std::span<const CDispatchMember> members);
    virtual ~CDispatchObject();
    CDispatchObject(const CDispatchObject&) = delete;
    CDispatchObject& operator=(const CDispatchObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO*, UINT* argumentError) override;

  protected:
    // result is VT_EMPTY on entry; failed codes leave it so.
    virtual HRESULT Call(DISPID member, WORD flags, const CDispatchArguments& arguments,
                         VARIANT& result) = 0;
    CServerLifetime& Lifetime() { return m_lifetime; }

  private:
    CServerLifetime& m_lifetime;
    const IID& m_ownInterface;
    std::span<const CDispatchMember> m_members;
    LONG m_nReferences = 1;
};

// Results: an object handed over (a new reference; none gives a null object), a text, a number.
void SetObjectResult(VARIANT& result, IDispatch* object);
void SetTextResult(VARIANT& result, const std::string& text);
void SetNumberResult(VARIANT& result, std::int32_t number);

// The call's arguments must be exactly count.
inline HRESULT CheckCount(const CDispatchArguments& arguments, UINT count) {
    return arguments.Count() == count ? S_OK : DISP_E_BADPARAMCOUNT;
}

}  // namespace kova
