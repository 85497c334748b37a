// Edit fields read with a bounded buffer; secrets wiped where we held them.
#include "adapters/win32/win32_text_fields.h"

#include <string_view>
#include <vector>

#include "platform/win32/wide_text.h"

namespace kova {
namespace {

// Zeroed when it goes, whichever way the reading ends.
class CWipedBuffer {
  public:
    explicit CWipedBuffer(std::size_t size) : m_text(size, L'\0') {}
    ~CWipedBuffer() { SecureZeroMemory(m_text.data(), m_text.size() * sizeof(wchar_t)); }
    CWipedBuffer(const CWipedBuffer&) = delete;
    CWipedBuffer& operator=(const CWipedBuffer&) = delete;
    std::vector<wchar_t>& Text() { return m_text; }

  private:
    std::vector<wchar_t> m_text;
};

std::size_t ReadUpTo(HWND field, std::vector<wchar_t>& text) {
    const int length = GetWindowTextW(field, text.data(), static_cast<int>(text.size()));
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

}  // namespace

void LimitTyping(HWND edit, int maxChars) {
    SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
}

std::string FieldTextUpTo(HWND field, int maxChars) {
    if (field == nullptr) {
        return {};
    }
    std::vector<wchar_t> text(static_cast<std::size_t>(maxChars) + 1, L'\0');
    return Narrow(std::wstring_view(text.data(), ReadUpTo(field, text)));
}

std::string SecretFieldTextUpTo(HWND field, int maxChars) {
    if (field == nullptr) {
        return {};
    }
    CWipedBuffer buffer(static_cast<std::size_t>(maxChars) + 1);
    return Narrow(std::wstring_view(buffer.Text().data(), ReadUpTo(field, buffer.Text())));
}

void EmptySecretField(HWND field) {
    if (field == nullptr) {
        return;
    }
    // A text of the same length is written over the old one in place before the field is
    // emptied; emptying alone only frees it.
    const int length = GetWindowTextLengthW(field);
    if (length > 0) {
        const std::wstring cover(static_cast<std::size_t>(length), L'*');
        SetWindowTextW(field, cover.c_str());
    }
    SetWindowTextW(field, L"");
    SendMessageW(field, EM_EMPTYUNDOBUFFER, 0, 0);
}

}  // namespace kova
