// The stand-in automation server driven as its clients drive it: registered for the user,
// activated across processes, every operation called by name through IDispatch, and the
// saved entries read back from its record file.
#include <windows.h>

#include <objbase.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"

namespace kova::test {
namespace {

using namespace std::chrono_literals;

constexpr const wchar_t* kProgId = L"Remedy.User";

// One argument, owned.
class CArgument {
  public:
    // Left implicit so that a braced list such as {"Demo", "secret", 1} turns into arguments by
    // itself. The variant is initialised first because VariantClear in the destructor reads its
    // type.
    CArgument(const char* text) {
        ::VariantInit(&m_value);
        // Widens char by char with no code page conversion, so only ASCII text arrives as written.
        const std::wstring wide(text, text + std::char_traits<char>::length(text));
        m_value.vt = VT_BSTR;
        m_value.bstrVal = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    }
    CArgument(int number) {
        ::VariantInit(&m_value);
        m_value.vt = VT_I4;
        m_value.lVal = number;
    }
    // VariantCopy duplicates the BSTR, so each copy frees its own. Copying is needed because a
    // vector built from a braced list copies the elements out of it.
    CArgument(const CArgument& other) {
        ::VariantInit(&m_value);
        ::VariantCopy(&m_value, const_cast<VARIANT*>(&other.m_value));
    }
    CArgument& operator=(const CArgument&) = delete;
    ~CArgument() { ::VariantClear(&m_value); }
    const VARIANT& Value() const { return m_value; }

  private:
    VARIANT m_value;
};

// Declared ahead because CCall::Object returns one by value; its body stands below the class,
// where the type is complete.
class CObject;

// What one call gave: the code and the result.
struct CCall {
    // Starts as a failure, so a CCall that was never used cannot pass for a successful call.
    HRESULT m_code = E_UNEXPECTED;
    VARIANT m_result{};

    CCall() { ::VariantInit(&m_result); }
    CCall(const CCall&) = delete;
    CCall& operator=(const CCall&) = delete;
    // Frees the returned text or releases the returned object, so whatever must outlive the call
    // is taken out with Text() or Object() first.
    ~CCall() { ::VariantClear(&m_result); }

    // Narrows each wide character to one char, which keeps ASCII only. A result of another type
    // gives a marker text, so a comparison fails with a readable message.
    std::string Text() const {
        if (m_result.vt != VT_BSTR) {
            return "<not a text>";
        }
        return std::string(m_result.bstrVal, m_result.bstrVal + ::SysStringLen(m_result.bstrVal));
    }
    // The odd value for a result that is not VT_I4 keeps a missing number from being read as 0 or
    // 1, which the login state checks compare with.
    long Number() const { return m_result.vt == VT_I4 ? m_result.lVal : -99999; }
    CObject Object() const;
};

// An automation object reached by name, released when dropped.
class CObject {
  public:
    CObject() = default;
    // Takes a reference of its own and leaves the caller's alone; a caller that owns one must
    // still release it, as Create does.
    explicit CObject(IDispatch* object) : m_object(object) {
        if (m_object != nullptr) {
            m_object->AddRef();
        }
    }
    CObject(const CObject& other) : CObject(other.m_object) {}
    // The parameter is already a counted copy. After the swap it carries the old object away and
    // releases it on return, so the new object is held before the old one is let go.
    CObject& operator=(CObject other) {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~CObject() { Reset(); }
    // Clearing the pointer makes a second Reset, or the destructor after a Reset, do nothing.
    void Reset() {
        if (m_object != nullptr) {
            m_object->Release();
            m_object = nullptr;
        }
    }
    IDispatch* Get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    // Arguments in the order the operation takes them.
    void Call(CCall& call, const wchar_t* name, std::vector<CArgument> arguments = {},
              WORD flags = DISPATCH_METHOD | DISPATCH_PROPERTYGET) const {
        // The object must not be null here, which is why the tests assert on an object before
        // calling through it.
        DISPID id = DISPID_UNKNOWN;
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        // The name is looked up first, as a late-bound client does. An unknown name ends the call
        // here with the lookup's own code and an empty result.
        call.m_code = m_object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        if (FAILED(call.m_code)) {
            return;
        }
        // These are plain copies of the VARIANT structures that share the BSTRs owned by
        // arguments. They are not cleared here, as that would free each text twice.
        std::vector<VARIANT> given;
        // IDispatch expects the last argument first: {0, "arserver", "Case Log", 1, 1} is handed
        // over as 1, 1, "Case Log", "arserver", 0.
        for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) {
            given.push_back(it->Value());
        }
        DISPID putId = DISPID_PROPERTYPUT;
        DISPPARAMS params{given.data(), nullptr, static_cast<UINT>(given.size()), 0};
        // A property put must name its value argument DISPID_PROPERTYPUT. The default flags
        // combine method and property get, so one form of Call serves both GetName and reading
        // Value.
        if (flags == DISPATCH_PROPERTYPUT) {
            params.rgdispidNamedArgs = &putId;
            params.cNamedArgs = 1;
        }
        call.m_code = m_object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                       &call.m_result, nullptr, nullptr);
    }
    // The object a successful call gave.
    CObject Take(const wchar_t* name, std::vector<CArgument> arguments = {}) const {
        // A failure is recorded but does not stop the test; the caller gets an empty CObject and
        // has to check it.
        CCall call;
        Call(call, name, std::move(arguments));
        EXPECT_EQ(call.m_code, S_OK) << "calling " << std::string(name, name + wcslen(name));
        return call.Object();
    }

  private:
    IDispatch* m_object = nullptr;
};

CObject CCall::Object() const {
    // The new CObject adds its own reference, so it stays valid after the CCall clears its result.
    // Any other result type, including the empty one of a failed call, gives an empty CObject.
    return CObject(m_result.vt == VT_DISPATCH ? m_result.pdispVal : nullptr);
}

int RunStandin(const std::string& option) {
    CChildProcess standin({KOVA_REMEDY_STANDIN_PATH, option});
    // -1 stands for a process that gave no exit code within 60 seconds, distinct from the 0 and 2
    // the tests expect.
    return standin.WaitExit(60s).value_or(-1);
}

bool ProgIdRegistered() {
    CLSID found{};
    return SUCCEEDED(::CLSIDFromProgID(kProgId, &found));
}

class RemedyStandinServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // SUCCEEDED also accepts S_FALSE, given when COM is already initialised on this thread;
        // that too needs the CoUninitialize in TearDown.
        ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        ASSERT_EQ(RunStandin("/register"), 0);
    }
    void TearDown() override {
        // The last reference goes while COM is still initialised, since an interface pointer must
        // not be released after CoUninitialize.
        m_application.Reset();
        EXPECT_EQ(RunStandin("/unregister"), 0);
        ::CoUninitialize();
    }

    // A new application, as a client that found none running creates it.
    CObject Create() {
        CLSID classId{};
        EXPECT_EQ(::CLSIDFromProgID(kProgId, &classId), S_OK);
        IDispatch* made = nullptr;
        // CLSCTX_LOCAL_SERVER admits only a server in a process of its own, so the calls made on
        // the result cross processes.
        EXPECT_EQ(::CoCreateInstance(classId, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                     reinterpret_cast<void**>(&made)),
                  S_OK);
        // CoCreateInstance hands over one reference and the CObject adds a second; releasing the
        // first leaves the CObject as sole owner.
        CObject application(made);
        if (made != nullptr) {
            made->Release();
        }
        return application;
    }
    void CreateAndLogIn() {
        m_application = Create();
        // An ASSERT leaves only this function, not the test that called it.
        ASSERT_TRUE(m_application);
        CCall login;
        m_application.Call(login, L"Login", {"Demo", "secret", 1});
        ASSERT_EQ(login.m_code, S_OK);
        m_nLoginHandle = login.Number();
    }
    std::string RecordFile() const { return m_environment.DataFolder() + "/remedy_standin.txt"; }

    // Declared before m_application, so the folders are in place before a server starts and are
    // destroyed after the application member.
    TempEnvironment m_environment;
    CObject m_application;
    long m_nLoginHandle = 0;
};

TEST_F(RemedyStandinServerTest, RegisteringNamesTheServerAndUnregisteringRemovesIt) {
    ASSERT_TRUE(ProgIdRegistered());
    CLSID classId{};
    ASSERT_EQ(::CLSIDFromProgID(kProgId, &classId), S_OK);
    // A GUID in braces takes 38 characters and a terminator, so 40 is enough.
    wchar_t classText[40] = {};
    ::StringFromGUID2(classId, classText, 40);
    wchar_t server[MAX_PATH * 2] = {};
    // RegGetValueW counts the buffer in bytes, not in characters.
    DWORD bytes = sizeof(server);
    const std::wstring key =
        std::wstring(L"Software\\Classes\\CLSID\\") + classText + L"\\LocalServer32";
    ASSERT_EQ(::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr,
                             server, &bytes),
              ERROR_SUCCESS);
    EXPECT_NE(std::wstring(server).find(L"kova-remedy-standin.exe"), std::wstring::npos);

    ASSERT_EQ(RunStandin("/unregister"), 0);
    EXPECT_FALSE(ProgIdRegistered());
    HKEY left = nullptr;
    EXPECT_NE(::RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &left), ERROR_SUCCESS);
    // Registered again so that TearDown's unregistering, which expects exit code 0, starts from
    // the same state as in the other tests.
    ASSERT_EQ(RunStandin("/register"), 0);
}

TEST_F(RemedyStandinServerTest, AnUnknownOptionIsRefused) {
    EXPECT_EQ(RunStandin("/frobnicate"), 2);
}

TEST_F(RemedyStandinServerTest, APopWritesAndSavesAnEntryThatTheRecordFileHolds) {
    CreateAndLogIn();
    EXPECT_NE(m_nLoginHandle, 0);
    CCall state;
    m_application.Call(state, L"GetLoginState");
    EXPECT_EQ(state.m_code, S_OK);
    EXPECT_EQ(state.Number(), 1);

    CObject form = m_application.Take(L"OpenForm", {m_nLoginHandle, "arserver", "Case Log", 1, 1});
    ASSERT_TRUE(form);
    CCall name;
    form.Call(name, L"GetName");
    EXPECT_EQ(name.Text(), "Case Log");

    // A field is reached through GetField by number written as text or by name, and the record
    // file lists it under the same key.
    CObject field = form.Take(L"GetField", {"536870913"});
    ASSERT_TRUE(field);
    CCall put;
    field.Call(put, L"Value", {"Ada Lovelace"}, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(put.m_code, S_OK);
    CCall read;
    field.Call(read, L"Value");
    EXPECT_EQ(read.Text(), "Ada Lovelace");
    CObject other = form.Take(L"GetField", {"Phone"});
    CCall assigned;
    other.Call(assigned, L"Value", {"5551234"}, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(assigned.m_code, S_OK);
    CCall focus;
    form.Call(focus, L"GiveFieldFocus", {"Phone"});
    EXPECT_EQ(focus.m_code, S_OK);

    CCall saved;
    form.Call(saved, L"SaveAsNewEntry");
    ASSERT_EQ(saved.m_code, S_OK);
    EXPECT_EQ(saved.Text(), "000000000000001");
    std::string record;
    // Each try reads the whole file again into record, so the checks after the wait look at the
    // last text read.
    EXPECT_TRUE(WaitFor([&] {
        record = ReadFile(RecordFile());
        return record.find("[Case Log 000000000000001]") != std::string::npos;
    })) << record;
    EXPECT_NE(record.find("536870913=Ada Lovelace\n"), std::string::npos) << record;
    EXPECT_NE(record.find("Phone=5551234\n"), std::string::npos) << record;
}

TEST_F(RemedyStandinServerTest, ASavedEntryIsFoundByQueryAndLoadedByItsId) {
    CreateAndLogIn();
    {
        // This reference is dropped at the end of the block, yet GetActiveForm must still give a
        // form: the server keeps it open without a client holding it.
        CObject form =
            m_application.Take(L"OpenForm", {m_nLoginHandle, "arserver", "Case Log", 1, 1});
        ASSERT_TRUE(form);
        CCall put;
        // The temporary field object lives until the end of the statement, long enough for the
        // put.
        form.Take(L"GetField", {"Phone"}).Call(put, L"Value", {"5551234"}, DISPATCH_PROPERTYPUT);
        ASSERT_EQ(put.m_code, S_OK);
        CCall saved;
        form.Call(saved, L"SaveAsNewEntry");
        ASSERT_EQ(saved.m_code, S_OK);
    }
    CObject active = m_application.Take(L"GetActiveForm");
    ASSERT_TRUE(active);
    // The field stands in single quotes and the value in double quotes; the unquoted form is
    // refused, as a later test checks.
    CObject results = active.Take(L"Query", {"'Phone'=\"5551234\""});
    ASSERT_TRUE(results);
    CCall count;
    results.Call(count, L"GetCount");
    EXPECT_EQ(count.Number(), 1);
    CCall entryId;
    // Entries count from 1, so with a count of 1 this is the only one.
    results.Take(L"GetEntry", {1}).Call(entryId, L"GetEntryId");
    ASSERT_EQ(entryId.Text(), "000000000000001");

    // The entry in a window of its own, with login handle 0 as an attached client passes.
    CObject loaded =
        m_application.Take(L"LoadForm", {0, "arserver", "Case Log", "000000000000001", 4, 1});
    ASSERT_TRUE(loaded);
    CCall shown;
    // Field number 1 holds the entry id.
    loaded.Take(L"GetFieldByNumber", {1}).Call(shown, L"Value");
    EXPECT_EQ(shown.Text(), "000000000000001");
    CCall phone;
    loaded.Take(L"GetField", {"Phone"}).Call(phone, L"Value");
    EXPECT_EQ(phone.Text(), "5551234");
    CCall changes;
    loaded.Call(changes, L"SaveChanges");
    EXPECT_EQ(changes.m_code, S_OK);
    CCall forward;
    loaded.Call(forward, L"BringForward");
    EXPECT_EQ(forward.m_code, S_OK);
}

// Failures reach the caller as Invoke's own result, code for code.
TEST_F(RemedyStandinServerTest, FailuresAnswerWithTheirCodes) {
    struct CCase {
        const char* m_pszWhat;
        bool m_bLoggedIn;
        const wchar_t* m_pszName;
        std::vector<CArgument> m_arguments;
        HRESULT m_expected;
    };
    // The logged-out case stands first, before anything in this test has logged in. E_FAIL marks
    // what the operation itself refuses. The DISP_E codes mark a call that does not fit: an
    // unknown name, two arguments where OpenForm takes five, or "x" where Login takes a number.
    const std::vector<CCase> cases = {
        {"a form before logging in", false, L"OpenForm", {0, "arserver", "Case Log", 1, 1}, E_FAIL},
        {"an open mode not known", true, L"OpenForm", {0, "arserver", "Case Log", 3, 1}, E_FAIL},
        {"no server", true, L"OpenForm", {0, "", "Case Log", 1, 1}, E_FAIL},
        {"an entry not saved",
         true,
         L"LoadForm",
         {0, "arserver", "Case Log", "000000000000009", 4, 1},
         E_FAIL},
        {"a member not known", true, L"Frobnicate", {}, DISP_E_UNKNOWNNAME},
        {"too few arguments", true, L"OpenForm", {0, "arserver"}, DISP_E_BADPARAMCOUNT},
        {"a flag that is no number", true, L"Login", {"Demo", "secret", "x"}, DISP_E_TYPEMISMATCH},
    };
    for (const CCase& each : cases) {
        SCOPED_TRACE(each.m_pszWhat);
        if (each.m_bLoggedIn) {
            CreateAndLogIn();
        } else {
            m_application = Create();
        }
        ASSERT_TRUE(m_application);
        CCall call;
        m_application.Call(call, each.m_pszName, each.m_arguments);
        EXPECT_EQ(call.m_code, each.m_expected);
        // No object may come with a failure code.
        EXPECT_EQ(call.Object().Get(), nullptr);
    }
}

TEST_F(RemedyStandinServerTest, TheEntryIdFieldAndABadQueryAreRefused) {
    CreateAndLogIn();
    CObject form = m_application.Take(L"OpenForm", {m_nLoginHandle, "arserver", "Case Log", 1, 1});
    ASSERT_TRUE(form);
    CCall put;
    // Getting the field succeeds, as Take expects; only writing to it is refused.
    form.Take(L"GetFieldByNumber", {1})
        .Call(put, L"Value", {"000000000000042"}, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(put.m_code, E_FAIL);
    CCall query;
    form.Call(query, L"Query", {"Phone = 5551234"});
    EXPECT_EQ(query.m_code, E_FAIL);
}

// The server ends with its last object: the next activation starts a new one, logged out.
TEST_F(RemedyStandinServerTest, TheServerEndsWithItsLastObject) {
    CreateAndLogIn();
    m_application.Reset();
    // The old process may still be ending after the Reset, so one activation proves little. Tries
    // repeat until one reaches an application whose login state is 0.
    EXPECT_TRUE(WaitFor(
        [&] {
            m_application = Create();
            CCall state;
            if (m_application) {
                m_application.Call(state, L"GetLoginState");
            }
            // Dropped on every try, so that the test's own reference does not keep a server alive
            // into the next one.
            m_application.Reset();
            return state.m_code == S_OK && state.Number() == 0;
        },
        60s));
}

}  // namespace
}  // namespace kova::test
