/*
 * Puts automation objects over the in-process application, forms, fields, query results and
 * entries. A client's call comes through the base's Invoke to the object's Call, which checks the
 * argument count, converts the arguments, runs the operation on the wrapped object and packs its
 * answer into the result. Objects lead to one another: the application hands out forms, a form
 * hands out fields and result lists, and a list hands out entries. Each owns what it wraps and
 * shares the server's lifetime, while the application is also tied to the running registration
 * until its last strong connection goes or it is destroyed.
 */
#include "automation_objects.h"

#include <array>

#include "dispatch_object.h"

namespace kova {

// The header's extern declarations give these constants external linkage; a const at namespace
// scope would otherwise be private to this file.
const IID kApplicationInterface = {
    0x2CE8672F, 0xA954, 0x11D1, {0x94, 0xF6, 0x00, 0xC0, 0x4F, 0xE1, 0x98, 0xD3}};
const IID kFormInterface = {
    0x40366372, 0xAA3E, 0x11D1, {0x95, 0x00, 0x00, 0xC0, 0x4F, 0xE1, 0x98, 0xD3}};
const IID kFieldInterface = {
    0x56520060, 0xAE2B, 0x11D1, {0x95, 0x0C, 0x00, 0xC0, 0x4F, 0xE1, 0x98, 0xD3}};
const IID kQueryResultListInterface = {
    0x99CE0F7D, 0xB979, 0x11D1, {0x98, 0xCF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
const IID kQueryResultEntryInterface = {
    0xB6DA76D2, 0xB97F, 0x11D1, {0x98, 0xCF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};

namespace {

// A member's HRESULT-returning step; stops the call at the first failure.
#define KOVA_TRY(expression)                    \
    do {                                        \
        const HRESULT kova_code = (expression); \
        if (FAILED(kova_code)) {                \
            return kova_code;                   \
        }                                       \
    } while (false)

// --- A query's entry

constexpr std::array<CDispatchMember, 1> kEntryMembers{{{L"GetEntryId", 7}}};

// One entry of a query's results. Its table has a single member and Invoke refuses other DISPIDs,
// so Call need not look at which one it was given.
class CQueryEntryObject final : public CDispatchObject {
  public:
    CQueryEntryObject(CServerLifetime& lifetime, std::unique_ptr<IRemedyQueryResultEntry> entry)
        : CDispatchObject(lifetime, kQueryResultEntryInterface, kEntryMembers),
          m_entry(std::move(entry)) {}

  protected:
    HRESULT Call(DISPID, WORD, const CDispatchArguments& arguments, VARIANT& result) override {
        KOVA_TRY(CheckCount(arguments, 0));
        std::string entryId;
        // On failure the macro returns before the result is touched, which keeps it VT_EMPTY as
        // the base expects of failed codes.
        KOVA_TRY(m_entry->GetEntryId(entryId));
        SetTextResult(result, entryId);
        return S_OK;
    }

  private:
    std::unique_ptr<IRemedyQueryResultEntry> m_entry;
};

// --- A query's results

constexpr std::array<CDispatchMember, 2> kListMembers{{{L"GetCount", 7}, {L"GetEntry", 8}}};

// A query's results, from which entries are wrapped one at a time as they are asked for; an
// entry's wrapper owns its entry and keeps no link to this list.
class CQueryListObject final : public CDispatchObject {
  public:
    CQueryListObject(CServerLifetime& lifetime, std::unique_ptr<IRemedyQueryResultList> list)
        : CDispatchObject(lifetime, kQueryResultListInterface, kListMembers),
          m_list(std::move(list)) {}

  protected:
    HRESULT Call(DISPID member, WORD, const CDispatchArguments& arguments,
                 VARIANT& result) override {
        // 7 is GetCount in kListMembers. Invoke lets through only that table's ids, so the code
        // after this branch serves 8, GetEntry.
        if (member == 7) {
            KOVA_TRY(CheckCount(arguments, 0));
            std::int32_t count = 0;
            KOVA_TRY(m_list->GetCount(count));
            SetNumberResult(result, count);
            return S_OK;
        }
        KOVA_TRY(CheckCount(arguments, 1));
        std::int32_t position = 0;
        KOVA_TRY(arguments.Number(0, position));
        std::unique_ptr<IRemedyQueryResultEntry> entry;
        // The position goes on as the caller wrote it, with no range check here; a failure code
        // from the list goes back unchanged.
        KOVA_TRY(m_list->GetEntry(position, entry));
        // Success without an entry still gives an object result, holding a null pointer. The new
        // wrapper's first reference passes to the result.
        SetObjectResult(result,
                        entry ? new CQueryEntryObject(Lifetime(), std::move(entry)) : nullptr);
        return S_OK;
    }

  private:
    std::unique_ptr<IRemedyQueryResultList> m_list;
};

// --- A field

// Value is a property: read with a property get, written with a property put.
constexpr std::array<CDispatchMember, 1> kFieldMembers{{{L"Value", 7}}};

// A form's field, whose one DISPID serves both reading and writing; the invocation flags tell the
// two apart.
class CFieldObject final : public CDispatchObject {
  public:
    CFieldObject(CServerLifetime& lifetime, std::unique_ptr<IRemedyField> field)
        : CDispatchObject(lifetime, kFieldInterface, kFieldMembers), m_field(std::move(field)) {}

  protected:
    HRESULT Call(DISPID, WORD flags, const CDispatchArguments& arguments,
                 VARIANT& result) override {
        // Both kinds of put write the value; any other flags, a plain method call included, fall
        // through to the read below.
        if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0) {
            // The new value of a property put is a named argument but is still counted in cArgs,
            // so a put has exactly one argument, at position 0.
            KOVA_TRY(CheckCount(arguments, 1));
            std::string value;
            KOVA_TRY(arguments.Text(0, value));
            return m_field->PutValue(value);
        }
        KOVA_TRY(CheckCount(arguments, 0));
        std::string value;
        KOVA_TRY(m_field->GetValue(value));
        SetTextResult(result, value);
        return S_OK;
    }

  private:
    std::unique_ptr<IRemedyField> m_field;
};

// Shared by both field lookups of a form. A null field becomes a null object, so the script sees
// "nothing" rather than a wrapper over nothing; otherwise the caller gets the wrapper's first
// reference.
IDispatch* FieldOrNone(CServerLifetime& lifetime, std::unique_ptr<IRemedyField> field) {
    return field ? new CFieldObject(lifetime, std::move(field)) : nullptr;
}

// --- A form

enum FormMember : DISPID {
    // IUnknown's three methods and IDispatch's four fill slots 0 to 6, so an interface's own
    // members begin at 7. The numbers left out are slots this object does not answer.
    kSaveAsNewEntry = 7,
    kSaveChanges = 8,
    kBringForward = 10,
    kGetField = 11,
    kGiveFieldFocus = 12,
    kGetFieldByNumber = 13,
    kQuery = 15,
    kName = 17,
};
// A new member needs an enumerator, a row here, a larger array size and a case in Call. Without
// the case it would land in the default branch and answer as GetName; a size larger than the rows
// would leave a null name for GetIDsOfNames to compare.
constexpr std::array<CDispatchMember, 8> kFormMembers{{
    {L"SaveAsNewEntry", kSaveAsNewEntry},
    {L"SaveChanges", kSaveChanges},
    {L"BringForward", kBringForward},
    {L"GetField", kGetField},
    {L"GiveFieldFocus", kGiveFieldFocus},
    {L"GetFieldByNumber", kGetFieldByNumber},
    {L"Query", kQuery},
    {L"GetName", kName},
}};

// A form, whose Call picks the operation by DISPID. Fields and result lists it hands out are
// separate objects with reference counts of their own.
class CFormObject final : public CDispatchObject {
  public:
    CFormObject(CServerLifetime& lifetime, std::unique_ptr<IRemedyForm> form)
        : CDispatchObject(lifetime, kFormInterface, kFormMembers), m_form(std::move(form)) {}

  protected:
    HRESULT Call(DISPID member, WORD, const CDispatchArguments& arguments,
                 VARIANT& result) override {
        switch (member) {
            case kSaveAsNewEntry: {
                KOVA_TRY(CheckCount(arguments, 0));
                std::string entryId;
                KOVA_TRY(m_form->SaveAsNewEntry(entryId));
                SetTextResult(result, entryId);
                return S_OK;
            }
            case kSaveChanges:
                KOVA_TRY(CheckCount(arguments, 0));
                // There is nothing to hand back, so the operation's code is the whole answer and
                // the result stays empty.
                return m_form->SaveChanges();
            case kBringForward:
                KOVA_TRY(CheckCount(arguments, 0));
                return m_form->BringForward();
            case kGetField: {
                KOVA_TRY(CheckCount(arguments, 1));
                std::string fieldId;
                KOVA_TRY(arguments.Text(0, fieldId));
                std::unique_ptr<IRemedyField> field;
                KOVA_TRY(m_form->GetField(fieldId, field));
                // Lifetime() passes on the same server hold counter, so a field keeps the server
                // up even after its form's wrapper is released.
                SetObjectResult(result, FieldOrNone(Lifetime(), std::move(field)));
                return S_OK;
            }
            case kGiveFieldFocus: {
                KOVA_TRY(CheckCount(arguments, 1));
                std::string fieldId;
                KOVA_TRY(arguments.Text(0, fieldId));
                return m_form->GiveFieldFocus(fieldId);
            }
            case kGetFieldByNumber: {
                KOVA_TRY(CheckCount(arguments, 1));
                std::int32_t number = 0;
                KOVA_TRY(arguments.Number(0, number));
                std::unique_ptr<IRemedyField> field;
                KOVA_TRY(m_form->GetFieldByNumber(number, field));
                SetObjectResult(result, FieldOrNone(Lifetime(), std::move(field)));
                return S_OK;
            }
            case kQuery: {
                KOVA_TRY(CheckCount(arguments, 1));
                std::string qualification;
                KOVA_TRY(arguments.Text(0, qualification));
                std::unique_ptr<IRemedyQueryResultList> list;
                // The qualification is passed on as text, unparsed here; what is wrong with it
                // comes back as the operation's code.
                KOVA_TRY(m_form->Query(qualification, list));
                SetObjectResult(result,
                                list ? new CQueryListObject(Lifetime(), std::move(list)) : nullptr);
                return S_OK;
            }
            // Only kName can arrive here, since the other seven ids have cases and Invoke has
            // refused whatever is not in the table.
            default: {
                KOVA_TRY(CheckCount(arguments, 0));
                std::string name;
                KOVA_TRY(m_form->GetName(name));
                SetTextResult(result, name);
                return S_OK;
            }
        }
    }

  private:
    std::unique_ptr<IRemedyForm> m_form;
};

// Shared by OpenForm, GetActiveForm and LoadForm; a success without a form, such as no active one,
// comes out as a null object.
IDispatch* FormOrNone(CServerLifetime& lifetime, std::unique_ptr<IRemedyForm> form) {
    return form ? new CFormObject(lifetime, std::move(form)) : nullptr;
}

// --- The application

enum ApplicationMember : DISPID {
    kLogin = 7,
    kOpenForm = 9,
    kActiveForm = 10,
    kLoadForm = 11,
    kLoginState = 14,
};
// The same rule holds as for a form's table: a row without a case in Call would be answered as
// GetLoginState.
constexpr std::array<CDispatchMember, 5> kApplicationMembers{{
    {L"Login", kLogin},
    {L"OpenForm", kOpenForm},
    {L"GetActiveForm", kActiveForm},
    {L"LoadForm", kLoadForm},
    {L"GetLoginState", kLoginState},
}};

// Counts its clients' connections (COM tells it through IExternalConnection): when the last
// one goes, the running-object table's entry is withdrawn and the table's hold cut, so the
// object and then the server end as they would without it.
class CApplicationObject final : public CDispatchObject, public IExternalConnection {
  public:
    CApplicationObject(CServerLifetime& lifetime, CRunningRegistration& running,
                       std::unique_ptr<IRemedyApplication> application)
        : CDispatchObject(lifetime, kApplicationInterface, kApplicationMembers),
          m_running(running),
          m_application(std::move(application)) {}
    // Covers an application that goes without a last connection being reported. One that was
    // withdrawn in ReleaseConnection is withdrawn again here, so Withdraw has to accept an object
    // it no longer holds.
    ~CApplicationObject() override { m_running.Withdraw(Unknown()); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        // A null object pointer is left to the base, which answers E_POINTER. The base does not
        // know IExternalConnection, so it must be answered here.
        if (object != nullptr && iid == IID_IExternalConnection) {
            *object = static_cast<IExternalConnection*>(this);
            AddRef();
            return S_OK;
        }
        return CDispatchObject::QueryInterface(iid, object);
    }
    // Both base interfaces declare AddRef and Release; these overrides serve both, so a reference
    // taken through either one counts in the same place.
    ULONG STDMETHODCALLTYPE AddRef() override { return CDispatchObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return CDispatchObject::Release(); }

    DWORD STDMETHODCALLTYPE AddConnection(DWORD type, DWORD) override {
        // Only strong connections are counted; weak ones leave the number as it is and so cannot
        // keep the application registered.
        if ((type & EXTCONN_STRONG) != 0) {
            ++m_nConnections;
        }
        return m_nConnections;
    }
    DWORD STDMETHODCALLTYPE ReleaseConnection(DWORD type, DWORD, BOOL) override {
        // The count is tested before it is lowered, so a surplus release cannot wrap the unsigned
        // number. With two connections the first release leaves 1 and returns it; the second
        // reaches 0 and goes on to disconnect.
        if ((type & EXTCONN_STRONG) != 0 && m_nConnections > 0 && --m_nConnections == 0) {
            // Disconnecting may drop the last reference; hold one until done.
            AddRef();
            // Withdrawn before the disconnect, so that the running-object table does not offer an
            // object whose clients are being cut off.
            m_running.Withdraw(Unknown());
            ::CoDisconnectObject(Unknown(), 0);
            // This may delete the object, so no member may be read afterwards; that is why a plain
            // 0 is returned instead of m_nConnections.
            Release();
            return 0;
        }
        return m_nConnections;
    }

  protected:
    HRESULT Call(DISPID member, WORD, const CDispatchArguments& arguments,
                 VARIANT& result) override {
        switch (member) {
            case kLogin: {
                KOVA_TRY(CheckCount(arguments, 3));
                std::string user;
                std::string password;
                std::int32_t flag = 0;
                KOVA_TRY(arguments.Text(0, user));
                KOVA_TRY(arguments.Text(1, password));
                KOVA_TRY(arguments.Number(2, flag));
                std::int32_t loginHandle = 0;
                // The code is kept rather than tested at once, so that the password is wiped on
                // failure as well as on success.
                const HRESULT code = m_application->Login(user, password, flag, loginHandle);
                // Unlike a memset on a string about to be destroyed, this write is not optimized
                // away.
                SecureZeroMemory(password.data(), password.size());
                KOVA_TRY(code);
                SetNumberResult(result, loginHandle);
                return S_OK;
            }
            case kOpenForm: {
                KOVA_TRY(CheckCount(arguments, 5));
                std::int32_t loginHandle = 0;
                std::string server;
                std::string formName;
                std::int32_t openMode = 0;
                std::int32_t flag = 0;
                // Positions follow the order the caller wrote: login handle, server, form, open
                // mode, flag. The first argument that does not convert ends the call before a form
                // is opened.
                KOVA_TRY(arguments.Number(0, loginHandle));
                KOVA_TRY(arguments.Text(1, server));
                KOVA_TRY(arguments.Text(2, formName));
                KOVA_TRY(arguments.Number(3, openMode));
                KOVA_TRY(arguments.Number(4, flag));
                std::unique_ptr<IRemedyForm> form;
                KOVA_TRY(
                    m_application->OpenForm(loginHandle, server, formName, openMode, flag, form));
                SetObjectResult(result, FormOrNone(Lifetime(), std::move(form)));
                return S_OK;
            }
            case kActiveForm: {
                KOVA_TRY(CheckCount(arguments, 0));
                std::unique_ptr<IRemedyForm> form;
                KOVA_TRY(m_application->GetActiveForm(form));
                SetObjectResult(result, FormOrNone(Lifetime(), std::move(form)));
                return S_OK;
            }
            case kLoadForm: {
                KOVA_TRY(CheckCount(arguments, 6));
                std::int32_t loginHandle = 0;
                std::string server;
                std::string formName;
                std::string entryId;
                std::int32_t openMode = 0;
                std::int32_t flag = 0;
                KOVA_TRY(arguments.Number(0, loginHandle));
                KOVA_TRY(arguments.Text(1, server));
                KOVA_TRY(arguments.Text(2, formName));
                // The entry id stands at position 3, which moves the open mode and the flag to 4
                // and 5, one further than in OpenForm.
                KOVA_TRY(arguments.Text(3, entryId));
                KOVA_TRY(arguments.Number(4, openMode));
                KOVA_TRY(arguments.Number(5, flag));
                std::unique_ptr<IRemedyForm> form;
                KOVA_TRY(m_application->LoadForm(loginHandle, server, formName, entryId, openMode,
                                                 flag, form));
                SetObjectResult(result, FormOrNone(Lifetime(), std::move(form)));
                return S_OK;
            }
            default: {
                KOVA_TRY(CheckCount(arguments, 0));
                std::int32_t state = 0;
                KOVA_TRY(m_application->GetLoginState(state));
                SetNumberResult(result, state);
                return S_OK;
            }
        }
    }

  private:
    // With two bases derived from IUnknown a direct conversion would be ambiguous. Going through
    // IDispatch gives the pointer that was offered to the registration and that QueryInterface
    // answers for IID_IUnknown.
    IUnknown* Unknown() { return static_cast<IDispatch*>(this); }

    // Not owned: the registration must outlive the application, whose destructor still uses it.
    CRunningRegistration& m_running;
    std::unique_ptr<IRemedyApplication> m_application;
    // Strong external connections only, kept apart from the reference count that decides when the
    // object is deleted.
    DWORD m_nConnections = 0;
};

}  // namespace

// The reference the object is constructed with goes to the caller, who must release it.
IDispatch* MakeApplicationObject(CServerLifetime& lifetime, CRunningRegistration& running,
                                 std::unique_ptr<IRemedyApplication> application) {
    auto* made = new CApplicationObject(lifetime, running, std::move(application));
    // Offered only once fully constructed, and through the same base pointer that Unknown() later
    // withdraws.
    running.Offer(static_cast<IDispatch*>(made));
    return made;
}

}  // namespace kova
