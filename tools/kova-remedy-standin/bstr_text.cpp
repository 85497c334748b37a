/*
 * Converts between narrow texts and BSTRs by counted length, not terminator; AllocBstr's caller
 * owns the string it gets.
 */
#include "bstr_text.h"

#include "platform/win32/wide_text.h"

namespace kova {

BSTR AllocBstr(const std::string& text) {
    const std::wstring wide = Widen(text);
    return ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

std::string BstrText(BSTR text) {
    return Narrow(std::wstring_view(text, ::SysStringLen(text)));
}

}  // namespace kova
