// The fake's objects answer IDispatch by the names in its table; the recorded arguments are
// decoded from the VARIANTs as they arrived (UTF-16 texts back to UTF-8).
#include "support/fake_automation_win32.h"

#include <atomic>
#include <sstream>
#include <stdexcept>

#include "platform/win32/wide_text.h"

namespace kova::test {

namespace {

// Each fake puts a ProgID in the registry and a class factory in COM, and the objects made by the
// factory, Run or an object-valued answer refer back to that fake. A late-bound call passes
// through GetIDsOfNames, which turns a known name into a DISPID, then Invoke, which turns the
// DISPID back into the name, records the call and looks up its answer. The objects share the
// fake's answers, member numbers, call list and counts, so the fake must outlive them. None of
// that state is locked; only this name counter is atomic.
std::atomic<int> g_nextName{0};

// The process id keeps test programs running side by side apart, and the counter keeps fakes
// within one process apart: the first in process 1234 gets Kova.FakeAutomation.Application.1234.1.
std::string UniqueProgId(const char* what) {
    return std::string("Kova.FakeAutomation.") + what + "." +
           std::to_string(::GetCurrentProcessId()) + "." + std::to_string(++g_nextName);
}

std::wstring ClassesKey(const std::string& progId) {
    return L"Software\\Classes\\" + Widen(progId);
}

// The BSTR is read by its stored length, so embedded zeros survive and a null BSTR gives empty
// quotes. Other types show only their number: a VT_BOOL becomes vt11.
std::string DescribeArgument(const VARIANT& argument) {
    switch (argument.vt) {
        case VT_I4:
            return std::to_string(argument.lVal);
        case VT_BSTR:
            return "\"" +
                   Narrow(std::wstring_view(argument.bstrVal, ::SysStringLen(argument.bstrVal))) +
                   "\"";
        default:
            return "vt" + std::to_string(argument.vt);
    }
}

}  // namespace

class CFakeAutomation::CObject final : public IDispatch {
  public:
    CObject(CFakeAutomation& automation, std::string kind)
        : m_automation(automation), m_strKind(std::move(kind)) {
        m_automation.ObjectBorn();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        m_automation.CountAddRef();
        return ++m_nReferences;
    }
    // The count is copied to a local because the member is gone after the delete; ObjectGone comes
    // first for the same reason, as it is reached through a member.
    ULONG STDMETHODCALLTYPE Release() override {
        m_automation.CountRelease();
        const ULONG left = --m_nReferences;
        if (left == 0) {
            m_automation.ObjectGone();
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Takes one name at a time, so named arguments are refused. A name is known if the table has
    // either its plain form or its write form, and both forms share the DISPID of the plain name.
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                            DISPID* ids) override {
        if (count != 1) {
            return E_INVALIDARG;
        }
        const std::string member = Narrow(names[0]);
        if (m_automation.FindAnswer(m_strKind, member) == nullptr &&
            m_automation.FindAnswer(m_strKind, member + "=") == nullptr) {
            ids[0] = DISPID_UNKNOWN;
            return DISP_E_UNKNOWNNAME;
        }
        ids[0] = m_automation.IdOf(member);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT*) override {
        const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
        const std::string member = m_automation.MemberOf(id) + (put ? "=" : "");
        std::string call = m_strKind + "." + member + "(";
        // Automation passes arguments last first, so the loop runs backwards: for Open("a", 2),
        // rgvarg[0] is 2 and rgvarg[1] is "a", and the record reads "a", 2.
        for (UINT index = parameters->cArgs; index > 0; --index) {
            call += DescribeArgument(parameters->rgvarg[index - 1]);
            if (index > 1) {
                call += ", ";
            }
        }
        // Recorded before the answer is looked up, so that refused and unknown calls appear in the
        // list too.
        m_automation.Record(call + ")");
        const CFakeAnswer* answer = m_automation.FindAnswer(m_strKind, member);
        // Reached when only the other form has an answer, such as reading a member that has just a
        // write entry, or when a caller kept a DISPID and the member was forgotten since.
        if (answer == nullptr) {
            return DISP_E_MEMBERNOTFOUND;
        }
        if (FAILED(answer->m_code)) {
            // The real code travels in scode and the caller must free the description. Without an
            // EXCEPINFO to fill, the plain code is returned instead.
            if (answer->m_bRaise && exception != nullptr) {
                *exception = EXCEPINFO{};
                exception->scode = answer->m_code;
                exception->bstrDescription = ::SysAllocString(L"refused");
                return DISP_E_EXCEPTION;
            }
            return answer->m_code;
        }
        // A caller that ignores the result passes null; an object answer then creates nothing, so
        // the live count stays true.
        if (result != nullptr) {
            ::VariantInit(result);
            switch (answer->m_kind) {
                case CFakeAnswer::Kind::Int:
                    result->vt = VT_I4;
                    result->lVal = answer->m_nValue;
                    break;
                case CFakeAnswer::Kind::Text: {
                    const std::wstring text = Widen(answer->m_strText);
                    result->vt = VT_BSTR;
                    result->bstrVal =
                        ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
                    break;
                }
                case CFakeAnswer::Kind::Object:
                    result->vt = VT_DISPATCH;
                    // The new object's first reference passes to the caller, who drops it by
                    // clearing the VARIANT.
                    result->pdispVal = m_automation.NewObject(answer->m_strText);
                    break;
                case CFakeAnswer::Kind::NullObject:
                    result->vt = VT_DISPATCH;
                    result->pdispVal = nullptr;
                    break;
                case CFakeAnswer::Kind::None:
                    break;
            }
        }
        // Not always S_OK: another success code in the table, such as S_FALSE, reaches the caller
        // together with the value.
        return answer->m_code;
    }

  private:
    CFakeAutomation& m_automation;
    std::string m_strKind;
    // Starts at one for whoever called NewObject; this first reference is not counted as an
    // AddRef.
    ULONG m_nReferences = 1;
};

// Makes application objects; COM holds it while the class is registered.
class CFakeAutomation::CClassFactory final : public IClassFactory {
  public:
    explicit CClassFactory(CFakeAutomation& automation) : m_automation(automation) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Owned by the fake, which outlives its registration.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        *object = nullptr;
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        // QueryInterface takes a second reference and the Release gives back the first, so the
        // caller ends with one (1, 2, 1). If the interface is refused, the same Release destroys
        // the object.
        IDispatch* application = m_automation.NewObject("application");
        const HRESULT code = application->QueryInterface(iid, object);
        application->Release();
        return code;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

  private:
    CFakeAutomation& m_automation;
};

CFakeAutomation::CFakeAutomation()
    : m_strProgId(UniqueProgId("Application")), m_factory(std::make_unique<CClassFactory>(*this)) {
    if (FAILED(::CoCreateGuid(&m_classId))) {
        throw std::runtime_error("CoCreateGuid failed");
    }
    wchar_t classText[64] = {};
    ::StringFromGUID2(m_classId, classText, 64);
    // A REG_SZ size is in bytes and includes the ending zero: the 38 characters of a GUID text
    // give 39 * 2 = 78.
    const DWORD size = static_cast<DWORD>((wcslen(classText) + 1) * sizeof(wchar_t));
    const std::wstring key = ClassesKey(m_strProgId) + L"\\CLSID";
    if (::RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), nullptr, REG_SZ, classText, size) !=
        ERROR_SUCCESS) {
        throw std::runtime_error("the fake's ProgID cannot be registered");
    }
    // Wine 8 does not merge the user's classes into the classes root, as Windows does: there
    // the ProgID goes into the root itself (the prefix's user may write it).
    CLSID found{};
    if (FAILED(::CLSIDFromProgID(Widen(m_strProgId).c_str(), &found))) {
        const std::wstring rootKey = Widen(m_strProgId) + L"\\CLSID";
        m_bInClassesRoot = ::RegSetKeyValueW(HKEY_CLASSES_ROOT, rootKey.c_str(), nullptr, REG_SZ,
                                             classText, size) == ERROR_SUCCESS;
    }
    const HRESULT code = ::CoRegisterClassObject(m_classId, m_factory.get(), CLSCTX_LOCAL_SERVER,
                                                 REGCLS_MULTIPLEUSE, &m_classCookie);
    if (FAILED(code)) {
        // The destructor does not run when a constructor throws, so the keys written above have to
        // be removed here.
        RemoveProgId();
        throw std::runtime_error("CoRegisterClassObject failed");
    }
}

// Both registrations are revoked in the body, while m_factory still exists; members are destroyed
// only afterwards.
CFakeAutomation::~CFakeAutomation() {
    if (m_bRunning) {
        ::RevokeActiveObject(m_runningCookie, nullptr);
    }
    ::CoRevokeClassObject(m_classCookie);
    RemoveProgId();
}

// The classes root is touched only if this fake wrote its ProgID there itself.
void CFakeAutomation::RemoveProgId() {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, ClassesKey(m_strProgId).c_str());
    if (m_bInClassesRoot) {
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, Widen(m_strProgId).c_str());
    }
}

void CFakeAutomation::Answer(const std::string& kind, const std::string& member,
                             CFakeAnswer answer) {
    m_answers[{kind, member}] = std::move(answer);
}

// The strong registration holds its own reference, so ours is released whether or not it
// succeeded; on failure that destroys the object. While registered, the application counts as
// live.
void CFakeAutomation::Run() {
    IDispatch* application = NewObject("application");
    const HRESULT code =
        ::RegisterActiveObject(application, m_classId, ACTIVEOBJECT_STRONG, &m_runningCookie);
    application->Release();
    if (FAILED(code)) {
        throw std::runtime_error("RegisterActiveObject failed");
    }
    m_bRunning = true;
}

// Since first references are not counted, a balanced run shows one more Release than AddRef for
// each object: one object with 3 AddRef ends at 4 Release.
std::string CFakeAutomation::DescribeReferences() const {
    std::ostringstream text;
    text << m_nLiveObjects << " objects live, " << m_nAddRefs << " AddRef, " << m_nReleases
         << " Release";
    return text.str();
}

IDispatch* CFakeAutomation::NewObject(const std::string& kind) {
    return new CObject(*this, kind);
}

// The pointer leads into the map: adding other entries leaves it valid, but Forget on this entry
// ends it.
const CFakeAnswer* CFakeAutomation::FindAnswer(const std::string& kind,
                                               const std::string& member) const {
    const auto found = m_answers.find({kind, member});
    return found == m_answers.end() ? nullptr : &found->second;
}

// Numbers start at 1 because 0 is DISPID_VALUE, the default member. They are given on first use,
// shared by all kinds and never withdrawn, so a caller may keep them.
DISPID CFakeAutomation::IdOf(const std::string& member) {
    for (std::size_t index = 0; index < m_members.size(); ++index) {
        if (m_members[index] == member) {
            return static_cast<DISPID>(index + 1);
        }
    }
    m_members.push_back(member);
    return static_cast<DISPID>(m_members.size());
}

// An id never given out yields "?", which Invoke records as the member's name.
std::string CFakeAutomation::MemberOf(DISPID id) const {
    if (id < 1 || static_cast<std::size_t>(id) > m_members.size()) {
        return "?";
    }
    return m_members[static_cast<std::size_t>(id) - 1];
}

std::string UnregisteredProgId() {
    return UniqueProgId("Unregistered");
}

}  // namespace kova::test
