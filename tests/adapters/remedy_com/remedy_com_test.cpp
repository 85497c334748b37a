// The desktop help-desk client's port over COM against a fake automation server in this
// process: the class looked up by ProgID, members called by name with their arguments as sent,
// failure codes passed on as they came, and every reference released.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adapters/remedy_com/com_apartment.h"
#include "adapters/remedy_com/com_handles.h"
#include "adapters/remedy_com/remedy_com_installation.h"
#include "support/fake_automation_win32.h"

namespace kova {
namespace {

using test::CFakeAnswer;
using test::CFakeAutomation;
using ::testing::ElementsAre;

// Texts beyond ASCII, as agents' and callers' names are.
const std::string kCaller = "Zoë Ødegård – 東京";

// Each test gets a fake automation server with working default answers and a port object that
// reaches it by its ProgID, so a test only replaces the answers it is about. Calls are checked
// from the fake's record, and releases by the fake's count of live objects.
class RemedyComTest : public ::testing::Test {
  protected:
    // Answers are keyed by object kind and member name. An Object answer names the kind whose own
    // answers then apply, which chains application to form, form to field or results, and results
    // to entry. "Value" answers a read of the property and "Value=" a write. A test may call
    // Answer again for the same pair to replace the default.
    RemedyComTest() {
        // The objects of a running desktop client, each kind answering what the pops ask.
        m_fake.Answer("application", "Login", CFakeAnswer::Int(7));
        m_fake.Answer("application", "GetLoginState", CFakeAnswer::Int(1));
        m_fake.Answer("application", "OpenForm", CFakeAnswer::Object("form"));
        m_fake.Answer("application", "LoadForm", CFakeAnswer::Object("form"));
        m_fake.Answer("application", "GetActiveForm", CFakeAnswer::Object("form"));
        m_fake.Answer("form", "GetName", CFakeAnswer::Text("Café Log"));
        m_fake.Answer("form", "GetField", CFakeAnswer::Object("field"));
        m_fake.Answer("form", "GetFieldByNumber", CFakeAnswer::Object("field"));
        m_fake.Answer("form", "GiveFieldFocus", CFakeAnswer{});
        m_fake.Answer("form", "SaveAsNewEntry", CFakeAnswer::Text("000000000000012"));
        m_fake.Answer("form", "SaveChanges", CFakeAnswer{});
        m_fake.Answer("form", "BringForward", CFakeAnswer{});
        m_fake.Answer("form", "Query", CFakeAnswer::Object("results"));
        m_fake.Answer("field", "Value", CFakeAnswer::Text(kCaller));
        m_fake.Answer("field", "Value=", CFakeAnswer{});
        // This count comes back as the argument of GetEntry in the query case, which therefore
        // expects "results.GetEntry(2)".
        m_fake.Answer("results", "GetCount", CFakeAnswer::Int(2));
        m_fake.Answer("results", "GetEntry", CFakeAnswer::Object("entry"));
        m_fake.Answer("entry", "GetEntryId", CFakeAnswer::Text("000000000000003"));
    }

    // Uses EXPECT, not ASSERT, because a fatal assertion can only return from a void function.
    // After a failure the caller may therefore receive null.
    std::unique_ptr<IRemedyApplication> Create() {
        std::unique_ptr<IRemedyApplication> application;
        EXPECT_EQ(m_installation.CreateApplication(application), kComOk);
        EXPECT_NE(application, nullptr);
        return application;
    }

    // The form is handed over with a reference of its own, so the application passed in need not
    // outlive it.
    std::unique_ptr<IRemedyForm> OpenedForm(IRemedyApplication& application) {
        std::unique_ptr<IRemedyForm> form;
        EXPECT_EQ(application.OpenForm(0, "arserver", "Café Log", 1, 1, form), kComOk);
        EXPECT_NE(form, nullptr);
        return form;
    }

    // Declaration order matters: COM is initialised on this thread before the fake and the
    // installation are built, and is left only after both are destroyed. The installation also
    // comes after the fake because its initialiser reads the fake's ProgID.
    CComApartment m_apartment;
    CFakeAutomation m_fake;
    CRemedyComInstallation m_installation{m_fake.ProgId()};
};

TEST_F(RemedyComTest, TheApartmentIsTheMainThreadsSingleThreadedOne) {
    EXPECT_TRUE(SUCCEEDED(m_apartment.Code())) << std::hex << m_apartment.Code();
    // A second holder on the same thread joins it; one in another model is refused.
    const CComApartment again;
    // S_FALSE is a success code: COM was already initialised on this thread in the same model. It
    // still counts as an initialisation that needs its own release.
    EXPECT_EQ(again.Code(), S_FALSE);
    const HRESULT other = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    EXPECT_EQ(other, RPC_E_CHANGED_MODE);
    // Only a successful CoInitializeEx may be paired with CoUninitialize. Undoing the refused call
    // would take away an initialisation that belongs to the fixture's apartment.
    if (SUCCEEDED(other)) {
        ::CoUninitialize();
    }
}

// An unknown ProgID gives the same code for creating and for finding a running instance, because
// both fail at the class lookup. That differs from a registered class with nothing running, which
// gives kComUnavailable.
TEST_F(RemedyComTest, AClassNotRegisteredIsNotInstalledAndItsCodeReachesTheCaller) {
    CRemedyComInstallation missing(test::UnregisteredProgId());
    EXPECT_FALSE(missing.IsInstalled());
    EXPECT_TRUE(m_installation.IsInstalled());

    std::unique_ptr<IRemedyApplication> application;
    EXPECT_EQ(missing.CreateApplication(application), CO_E_CLASSSTRING);
    EXPECT_EQ(application, nullptr);
    EXPECT_EQ(missing.GetRunningApplication(application), CO_E_CLASSSTRING);
    EXPECT_EQ(application, nullptr);
    // The registered fake must stay untouched too: asking whether it is installed calls no member
    // on it.
    EXPECT_THAT(m_fake.Calls(), ::testing::IsEmpty());
}

TEST_F(RemedyComTest, NoRunningInstanceAnswersUnavailableUntilOneRuns) {
    std::unique_ptr<IRemedyApplication> application;
    EXPECT_EQ(m_installation.GetRunningApplication(application), kComUnavailable);
    EXPECT_EQ(application, nullptr);

    m_fake.Run();
    ASSERT_EQ(m_installation.GetRunningApplication(application), kComOk);
    ASSERT_NE(application, nullptr);
    // Starts at 0 so that the 1 expected below can only have come from the running server.
    std::int32_t state = 0;
    EXPECT_EQ(application->GetLoginState(state), kComOk);
    EXPECT_EQ(state, 1);
    // Dropped before the count, so that the object still alive is not being kept so by this test.
    application.reset();
    // The running-object table holds its own reference until the server goes.
    EXPECT_EQ(m_fake.LiveObjects(), 1) << m_fake.DescribeReferences();
}

// Each operation of the port, the call that arrives at the object and what comes back.
struct COperationCase {
    // Shown by SCOPED_TRACE to tell which case failed, since all cases run in one test.
    const char* m_name;
    std::function<std::string(IRemedyApplication&)> m_operation;  // gives what came back
    // The complete list in order, including the calls the helpers make to reach a form or field.
    // Creating the application adds no entry.
    std::vector<std::string> m_calls;
    std::string m_result;
};

// Puts the result code first, so one string comparison checks both code and value. Code 0 with "7"
// gives "0 7"; an empty value leaves the trailing space, as in the "0 " expected from PutValue.
std::string Coded(ComResult code, const std::string& value) {
    return std::to_string(code) + " " + value;
}

// The code is dropped and the cases dereference the result at once, so GetActiveForm must be
// answered with an object here. Each use adds "application.GetActiveForm()" to the recorded calls.
std::unique_ptr<IRemedyForm> FormOf(IRemedyApplication& application) {
    std::unique_ptr<IRemedyForm> form;
    application.GetActiveForm(form);
    return form;
}

// The form is a temporary released at the end of its statement, while the field lives on by its
// own reference. Two calls are recorded: GetActiveForm, then GetField.
std::unique_ptr<IRemedyField> FieldOf(IRemedyApplication& application) {
    std::unique_ptr<IRemedyField> field;
    FormOf(application)->GetField("536870913", field);
    return field;
}

// Built once, on first use. The operations capture nothing and take the application as a
// parameter, so each can run against a freshly created one.
const std::vector<COperationCase>& OperationCases() {
    static const std::vector<COperationCase> cases = {
        {"LogIn",
         [](IRemedyApplication& a) {
             std::int32_t handle = 0;
             // The handle is the automation call's return value, not an argument: three arguments
             // are recorded, and the fixture's 7 arrives in the out parameter.
             const ComResult code = a.Login("agënt", "pässwörd", 1, handle);
             return Coded(code, std::to_string(handle));
         },
         {"application.Login(\"agënt\", \"pässwörd\", 1)"},
         "0 7"},
        {"OpenForm",
         [](IRemedyApplication& a) {
             std::unique_ptr<IRemedyForm> form;
             const ComResult code = a.OpenForm(7, "arsërver", "Café Log", 2, 1, form);
             return Coded(code, form ? "form" : "-");
         },
         {"application.OpenForm(7, \"arsërver\", \"Café Log\", 2, 1)"},
         "0 form"},
        {"LoadForm",
         [](IRemedyApplication& a) {
             std::unique_ptr<IRemedyForm> form;
             const ComResult code =
                 a.LoadForm(0, "arserver", "Café Log", "000000000000003", 4, 1, form);
             return Coded(code, form ? "form" : "-");
         },
         {"application.LoadForm(0, \"arserver\", \"Café Log\", \"000000000000003\", 4, 1)"},
         "0 form"},
        {"FormName",
         [](IRemedyApplication& a) {
             std::string name;
             const ComResult code = FormOf(a)->GetName(name);
             return Coded(code, name);
         },
         {"application.GetActiveForm()", "form.GetName()"},
         "0 Café Log"},
        {"PutValue",
         [](IRemedyApplication& a) { return Coded(FieldOf(a)->PutValue(kCaller), ""); },
         {"application.GetActiveForm()", "form.GetField(\"536870913\")",
          "field.Value=(\"" + kCaller + "\")"},
         "0 "},
        {"GetValue",
         [](IRemedyApplication& a) {
             std::string value;
             const ComResult code = FieldOf(a)->GetValue(value);
             return Coded(code, value);
         },
         {"application.GetActiveForm()", "form.GetField(\"536870913\")", "field.Value()"},
         "0 " + kCaller},
        {"FieldByNumberAndFocus",
         [](IRemedyApplication& a) {
             std::unique_ptr<IRemedyForm> form = FormOf(a);
             std::unique_ptr<IRemedyField> field;
             // The number is sent as an integer, recorded as 1 without quotes, whereas GetField
             // sends its identifier as text.
             const ComResult got = form->GetFieldByNumber(1, field);
             const ComResult focused = form->GiveFieldFocus("f_fócus");
             return Coded(got, field ? "field" : "-") + " " + std::to_string(focused);
         },
         {"application.GetActiveForm()", "form.GetFieldByNumber(1)",
          "form.GiveFieldFocus(\"f_fócus\")"},
         "0 field 0"},
        {"SaveAndBringForward",
         [](IRemedyApplication& a) {
             std::unique_ptr<IRemedyForm> form = FormOf(a);
             std::string entryId;
             const ComResult saved = form->SaveAsNewEntry(entryId);
             const ComResult changed = form->SaveChanges();
             const ComResult forward = form->BringForward();
             // Three codes are folded into one result: saving gives "0 000000000000012", then the
             // codes of SaveChanges and BringForward add " 0 0".
             return Coded(saved, entryId) + " " + std::to_string(changed) + " " +
                    std::to_string(forward);
         },
         {"application.GetActiveForm()", "form.SaveAsNewEntry()", "form.SaveChanges()",
          "form.BringForward()"},
         "0 000000000000012 0 0"},
        {"QueryAndItsEntries",
         [](IRemedyApplication& a) {
             std::unique_ptr<IRemedyQueryResultList> results;
             FormOf(a)->Query("'Caller' = \"" + kCaller + "\"", results);
             std::int32_t count = 0;
             results->GetCount(count);
             std::unique_ptr<IRemedyQueryResultEntry> entry;
             // Passes the count itself as the entry number, so GetEntry(2) in the record shows
             // that the port forwards the number without shifting it.
             results->GetEntry(count, entry);
             std::string entryId;
             const ComResult code = entry->GetEntryId(entryId);
             return Coded(code, std::to_string(count) + " " + entryId);
         },
         {"application.GetActiveForm()", "form.Query(\"'Caller' = \"" + kCaller + "\"\")",
          "results.GetCount()", "results.GetEntry(2)", "entry.GetEntryId()"},
         "0 2 000000000000003"},
    };
    return cases;
}

TEST_F(RemedyComTest, EachOperationIsOneCallByNameWithItsArgumentsAsSent) {
    for (const COperationCase& operation : OperationCases()) {
        SCOPED_TRACE(operation.m_name);
        // The fake is shared by all cases and its record keeps growing, so the position before
        // this case marks where its own calls start.
        const std::size_t before = m_fake.Calls().size();
        {
            // The inner block releases the application before live objects are counted; otherwise
            // the count could not be 0.
            std::unique_ptr<IRemedyApplication> application = Create();
            ASSERT_NE(application, nullptr);
            EXPECT_EQ(operation.m_operation(*application), operation.m_result);
        }
        // Copied once so that both iterators below come from the same vector.
        const std::vector<std::string> calls = m_fake.Calls();
        EXPECT_EQ(std::vector<std::string>(calls.begin() + before, calls.end()), operation.m_calls);
        EXPECT_EQ(m_fake.LiveObjects(), 0) << m_fake.DescribeReferences();
    }
}

TEST_F(RemedyComTest, NoActiveFormIsSuccessWithNoForm) {
    m_fake.Answer("application", "GetActiveForm", CFakeAnswer::NullObject());
    std::unique_ptr<IRemedyApplication> application = Create();
    std::unique_ptr<IRemedyForm> form;
    EXPECT_EQ(application->GetActiveForm(form), kComOk);
    EXPECT_EQ(form, nullptr);
    // Filled beforehand to show that a successful call returning no value clears the caller's
    // string rather than leaving the old text.
    std::string entryId = "stale";
    m_fake.Answer("form", "SaveAsNewEntry", CFakeAnswer{});
    EXPECT_EQ(OpenedForm(*application)->SaveAsNewEntry(entryId), kComOk);
    EXPECT_EQ(entryId, "");
}

// A failure the object answers, returned or raised, and a member it does not know.
struct CFailureCase {
    // Not just a label: the name "UnknownMember" makes the test remove the member instead of
    // giving it an answer, so renaming that case changes what it does.
    const char* m_name;
    const char* m_kind;
    const char* m_member;
    // Left empty for the unknown member, whose failure comes from the name lookup before any
    // answer could be given.
    CFakeAnswer m_answer;
    ComResult m_expected;
};

// Passing true as the second argument of Failure has the object raise the error as an exception
// instead of returning it. Both ways must give the caller the same code. The casts are needed
// because literals such as 0x80040205u are unsigned while result codes are signed.
TEST_F(RemedyComTest, FailureCodesReachTheCallerAsTheObjectGaveThem) {
    const CFailureCase cases[] = {
        {"OpenFormReturns", "application", "OpenForm",
         CFakeAnswer::Failure(static_cast<HRESULT>(0x80040205u)),
         static_cast<ComResult>(0x80040205u)},
        {"LoginRaises", "application", "Login",
         CFakeAnswer::Failure(static_cast<HRESULT>(0x80040201u), true),
         static_cast<ComResult>(0x80040201u)},
        {"GetFieldRaises", "form", "GetField", CFakeAnswer::Failure(E_ACCESSDENIED, true),
         static_cast<ComResult>(E_ACCESSDENIED)},
        {"PutValueReturns", "field", "Value=", CFakeAnswer::Failure(DISP_E_TYPEMISMATCH),
         static_cast<ComResult>(DISP_E_TYPEMISMATCH)},
        {"UnknownMember", "form", "GetField", CFakeAnswer{}, DISP_E_UNKNOWNNAME},
    };
    for (const CFailureCase& failure : cases) {
        SCOPED_TRACE(failure.m_name);
        // A new fake for each case, so that one case's failing answer or forgotten member does not
        // carry over to the next.
        CFakeAutomation fake;
        fake.Answer("application", "OpenForm", CFakeAnswer::Object("form"));
        fake.Answer("application", "Login", CFakeAnswer::Int(7));
        fake.Answer("form", "GetField", CFakeAnswer::Object("field"));
        fake.Answer("field", "Value=", CFakeAnswer{});
        if (std::string(failure.m_name) == "UnknownMember") {
            fake.Forget(failure.m_kind, failure.m_member);
        } else {
            fake.Answer(failure.m_kind, failure.m_member, failure.m_answer);
        }
        CRemedyComInstallation installation(fake.ProgId());
        ComResult code = kComOk;
        {
            std::unique_ptr<IRemedyApplication> application;
            ASSERT_EQ(installation.CreateApplication(application), kComOk);
            std::int32_t handle = 0;
            std::unique_ptr<IRemedyForm> form;
            std::unique_ptr<IRemedyField> field;
            // Login is tried alone. Other cases go through OpenForm, GetField and PutValue, and
            // the empty branches end that chain at the first failure with its code kept. A
            // GetField failure, for example, never reaches PutValue.
            if (std::string(failure.m_member) == "Login") {
                code = application->Login("agent", "secret", 1, handle);
            } else if (Failed(code =
                                  application->OpenForm(0, "arserver", "Café Log", 1, 1, form))) {
            } else if (Failed(code = form->GetField("f_dn", field))) {
            } else {
                code = field->PutValue("4001");
            }
            // The form is missing only when opening it failed or, for Login, was never tried. When
            // GetField or PutValue fails, the form already obtained must still be held.
            EXPECT_EQ(form == nullptr, std::string(failure.m_member) == "OpenForm" ||
                                           std::string(failure.m_member) == "Login");
        }
        EXPECT_EQ(code, failure.m_expected) << std::hex << code;
        // Checked after the inner block has dropped everything, so a reference left behind on a
        // failure path shows up here.
        EXPECT_EQ(fake.LiveObjects(), 0) << fake.DescribeReferences();
    }
}

TEST_F(RemedyComTest, EveryObjectHandedOutHoldsOneReferenceUntilDropped) {
    std::unique_ptr<IRemedyApplication> application = Create();
    std::unique_ptr<IRemedyForm> form = OpenedForm(*application);
    std::unique_ptr<IRemedyField> field;
    ASSERT_EQ(form->GetField("f_dn", field), kComOk);
    std::unique_ptr<IRemedyQueryResultList> results;
    ASSERT_EQ(form->Query("1 = 1", results), kComOk);
    // Four objects are held: application, form, field and result list. Dropping the first two must
    // leave exactly 2, which shows that the field and the list do not keep their parents alive.
    EXPECT_EQ(m_fake.LiveObjects(), 4) << m_fake.DescribeReferences();

    application.reset();
    form.reset();
    EXPECT_EQ(m_fake.LiveObjects(), 2) << m_fake.DescribeReferences();
    // The field and the list still answer after their form has been dropped.
    std::string value;
    EXPECT_EQ(field->GetValue(value), kComOk);
    EXPECT_EQ(value, kCaller);
    field.reset();
    results.reset();
    EXPECT_EQ(m_fake.LiveObjects(), 0) << m_fake.DescribeReferences();
}

// The password handed to the automation is wiped in its COM string before the string is freed.
TEST(ComSecretText, AWipedSecretKeepsItsLengthAndNoneOfItsCharacters) {
    CVariant secret = CVariant::SecretText("pässwörd");
    ASSERT_EQ(secret.Value().vt, VT_BSTR);
    // Points into the string the variant owns, so it can be read after the wipe but not once the
    // variant is gone.
    const BSTR text = secret.Value().bstrVal;
    EXPECT_EQ(NarrowBstr(text), "pässwörd");
    secret.WipeSecret();
    // The length is counted in UTF-16 units: "pässwörd" is 8 of them, though 10 bytes in UTF-8.
    ASSERT_EQ(::SysStringLen(text), 8u);
    // The explicit length makes the comparison cover all 8 characters; without it, reading would
    // stop at the first zero and miss anything left after it.
    EXPECT_EQ(std::wstring(text, 8), std::wstring(8, L'\0'));
}

}  // namespace
}  // namespace kova
