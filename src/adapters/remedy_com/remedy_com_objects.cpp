// Each port operation is one call by name; the code the object answers is the result as it is.
#include "adapters/remedy_com/remedy_com_objects.h"

#include <utility>

#include "adapters/remedy_com/dispatch_call.h"
#include "adapters/remedy_com/remedy_dispatch_names.h"

namespace kova {

namespace names = dispatch_names;

namespace {

// The answer's object handed over as the port object T; a success that gives no object
// hands over none.
template <typename T, typename Port>
ComResult TakeObject(CDispatchAnswer& answer, std::unique_ptr<Port>& object) {
    object.reset();
    if (SUCCEEDED(answer.m_code)) {
        if (CDispatchRef dispatch = answer.m_result.ToDispatch()) {
            object = std::make_unique<T>(std::move(dispatch));
        }
    }
    return answer.m_code;
}

ComResult TakeText(const CDispatchAnswer& answer, std::string& text) {
    text.clear();
    if (FAILED(answer.m_code)) {
        return answer.m_code;
    }
    return answer.m_result.ToText(text);
}

ComResult TakeInt(const CDispatchAnswer& answer, std::int32_t& value) {
    if (FAILED(answer.m_code)) {
        return answer.m_code;
    }
    return answer.m_result.ToInt(value);
}

class CComObject {
  protected:
    explicit CComObject(CDispatchRef dispatch) : m_dispatch(std::move(dispatch)) {}
    template <typename... Args>
    CDispatchAnswer Call(const wchar_t* name, const Args&... arguments) {
        return CallByName(m_dispatch.Get(), name, DispatchKind::Method, {&arguments...});
    }
    CDispatchRef m_dispatch;
};

class CComField final : public IRemedyField, CComObject {
  public:
    explicit CComField(CDispatchRef dispatch) : CComObject(std::move(dispatch)) {}
    ComResult GetValue(std::string& value) override {
        return TakeText(CallByName(m_dispatch.Get(), names::kValue, DispatchKind::PropertyGet),
                        value);
    }
    ComResult PutValue(const std::string& value) override {
        const CVariant text = CVariant::Text(value);
        return CallByName(m_dispatch.Get(), names::kValue, DispatchKind::PropertyPut, {&text})
            .m_code;
    }
};

class CComQueryResultEntry final : public IRemedyQueryResultEntry, CComObject {
  public:
    explicit CComQueryResultEntry(CDispatchRef dispatch) : CComObject(std::move(dispatch)) {}
    ComResult GetEntryId(std::string& entryId) override {
        return TakeText(Call(names::kGetEntryId), entryId);
    }
};

class CComQueryResultList final : public IRemedyQueryResultList, CComObject {
  public:
    explicit CComQueryResultList(CDispatchRef dispatch) : CComObject(std::move(dispatch)) {}
    ComResult GetCount(std::int32_t& count) override {
        return TakeInt(Call(names::kGetCount), count);
    }
    ComResult GetEntry(std::int32_t position,
                       std::unique_ptr<IRemedyQueryResultEntry>& entry) override {
        CDispatchAnswer answer = Call(names::kGetEntry, CVariant::Int(position));
        return TakeObject<CComQueryResultEntry>(answer, entry);
    }
};

class CComForm final : public IRemedyForm, CComObject {
  public:
    explicit CComForm(CDispatchRef dispatch) : CComObject(std::move(dispatch)) {}
    ComResult GetField(const std::string& fieldId, std::unique_ptr<IRemedyField>& field) override {
        CDispatchAnswer answer = Call(names::kGetField, CVariant::Text(fieldId));
        return TakeObject<CComField>(answer, field);
    }
    ComResult GetFieldByNumber(std::int32_t number, std::unique_ptr<IRemedyField>& field) override {
        CDispatchAnswer answer = Call(names::kGetFieldByNumber, CVariant::Int(number));
        return TakeObject<CComField>(answer, field);
    }
    ComResult GiveFieldFocus(const std::string& fieldId) override {
        return Call(names::kGiveFieldFocus, CVariant::Text(fieldId)).m_code;
    }
    ComResult SaveAsNewEntry(std::string& entryId) override {
        return TakeText(Call(names::kSaveAsNewEntry), entryId);
    }
    ComResult SaveChanges() override { return Call(names::kSaveChanges).m_code; }
    ComResult Query(const std::string& qualification,
                    std::unique_ptr<IRemedyQueryResultList>& results) override {
        CDispatchAnswer answer = Call(names::kQuery, CVariant::Text(qualification));
        return TakeObject<CComQueryResultList>(answer, results);
    }
    ComResult GetName(std::string& name) override { return TakeText(Call(names::kGetName), name); }
    ComResult BringForward() override { return Call(names::kBringForward).m_code; }
};

class CComApplication final : public IRemedyApplication, CComObject {
  public:
    explicit CComApplication(CDispatchRef dispatch) : CComObject(std::move(dispatch)) {}
    ComResult Login(const std::string& user, const std::string& password, std::int32_t flag,
                    std::int32_t& loginHandle) override {
        return TakeInt(Call(names::kLogin, CVariant::Text(user), CVariant::SecretText(password),
                            CVariant::Int(flag)),
                       loginHandle);
    }
    ComResult OpenForm(std::int32_t loginHandle, const std::string& server,
                       const std::string& formName, std::int32_t openMode, std::int32_t flag,
                       std::unique_ptr<IRemedyForm>& form) override {
        CDispatchAnswer answer =
            Call(names::kOpenForm, CVariant::Int(loginHandle), CVariant::Text(server),
                 CVariant::Text(formName), CVariant::Int(openMode), CVariant::Int(flag));
        return TakeObject<CComForm>(answer, form);
    }
    ComResult GetActiveForm(std::unique_ptr<IRemedyForm>& form) override {
        CDispatchAnswer answer = Call(names::kGetActiveForm);
        return TakeObject<CComForm>(answer, form);
    }
    ComResult LoadForm(std::int32_t loginHandle, const std::string& server,
                       const std::string& formName, const std::string& entryId,
                       std::int32_t openMode, std::int32_t flag,
                       std::unique_ptr<IRemedyForm>& form) override {
        CDispatchAnswer answer =
            Call(names::kLoadForm, CVariant::Int(loginHandle), CVariant::Text(server),
                 CVariant::Text(formName), CVariant::Text(entryId), CVariant::Int(openMode),
                 CVariant::Int(flag));
        return TakeObject<CComForm>(answer, form);
    }
    ComResult GetLoginState(std::int32_t& state) override {
        return TakeInt(Call(names::kGetLoginState), state);
    }
};

}  // namespace

std::unique_ptr<IRemedyApplication> MakeComApplication(CDispatchRef dispatch) {
    if (!dispatch) {
        return nullptr;
    }
    return std::make_unique<CComApplication>(std::move(dispatch));
}

}  // namespace kova
