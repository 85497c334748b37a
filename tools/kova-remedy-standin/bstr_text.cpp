#include "bstr_text.h"

namespace kova {

BSTR AllocBstr(const std::string& text) {
    const int size = static_cast<int>(text.size());
    const int wide = ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    BSTR result = ::SysAllocStringLen(nullptr, static_cast<UINT>(wide));
    if (result != nullptr && wide > 0) {
        ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, result, wide);
    }
    return result;
}

std::string BstrText(BSTR text) {
    const int size = static_cast<int>(::SysStringLen(text));
    if (size == 0) {
        return {};
    }
    const int narrow = ::WideCharToMultiByte(CP_ACP, 0, text, size, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(narrow), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text, size, result.data(), narrow, nullptr, nullptr);
    return result;
}

}  // namespace kova
