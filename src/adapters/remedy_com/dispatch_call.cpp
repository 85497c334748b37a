// One automation call by name. An object that raises an exception answers DISP_E_EXCEPTION;
// the code it raised is the one the caller is told, so that its own failure codes arrive as sent.
#include "adapters/remedy_com/dispatch_call.h"

#include <vector>

namespace kova {

namespace {

WORD InvokeFlags(DispatchKind kind) {
    switch (kind) {
        case DispatchKind::PropertyGet:
            return DISPATCH_PROPERTYGET;
        case DispatchKind::PropertyPut:
            return DISPATCH_PROPERTYPUT;
        case DispatchKind::Method:
            break;
    }
    return DISPATCH_METHOD;
}

// The exception's own code, its texts freed.
HRESULT TakeException(EXCEPINFO& exception) {
    if (exception.pfnDeferredFillIn != nullptr) {
        exception.pfnDeferredFillIn(&exception);
    }
    ::SysFreeString(exception.bstrSource);
    ::SysFreeString(exception.bstrDescription);
    ::SysFreeString(exception.bstrHelpFile);
    if (exception.scode != 0) {
        return exception.scode;
    }
    return DISP_E_EXCEPTION;
}

}  // namespace

CDispatchAnswer CallByName(IDispatch* object, const wchar_t* name, DispatchKind kind,
                           std::initializer_list<const CVariant*> arguments) {
    CDispatchAnswer answer;
    if (object == nullptr) {
        answer.m_code = E_POINTER;
        return answer;
    }
    DISPID member = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    answer.m_code = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member);
    if (FAILED(answer.m_code)) {
        return answer;
    }
    // The arguments are the callers' own: Invoke reads them and leaves them as they are.
    std::vector<VARIANT> reversed;
    reversed.reserve(arguments.size());
    for (auto it = arguments.end(); it != arguments.begin();) {
        --it;
        reversed.push_back((*it)->Value());
    }
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{};
    parameters.rgvarg = reversed.empty() ? nullptr : reversed.data();
    parameters.cArgs = static_cast<UINT>(reversed.size());
    if (kind == DispatchKind::PropertyPut) {
        parameters.rgdispidNamedArgs = &putId;
        parameters.cNamedArgs = 1;
    }
    EXCEPINFO exception{};
    UINT badArgument = 0;
    answer.m_code =
        object->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, InvokeFlags(kind), &parameters,
                       kind == DispatchKind::PropertyPut ? nullptr : answer.m_result.Get(),
                       &exception, &badArgument);
    if (answer.m_code == DISP_E_EXCEPTION) {
        answer.m_code = TakeException(exception);
    }
    return answer;
}

}  // namespace kova
