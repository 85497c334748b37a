// Calling an automation object's member by its name: GetIDsOfNames, then Invoke with the
// arguments in the order written (Invoke wants them last first).
#pragma once

#include <initializer_list>

#include "adapters/remedy_com/com_handles.h"

namespace kova {

enum class DispatchKind { Method, PropertyGet, PropertyPut };

// The member's answer: the result code as the object gave it (an exception's own code when it
// raised one), and its result value.
struct CDispatchAnswer {
    HRESULT m_code = E_FAIL;
    CVariant m_result;
};

CDispatchAnswer CallByName(IDispatch* object, const wchar_t* name, DispatchKind kind,
                           std::initializer_list<const CVariant*> arguments = {});

}  // namespace kova
