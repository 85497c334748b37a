// CF_UNICODETEXT read under the clipboard's lock, both released on every path.
#include "adapters/win32/win32_clipboard.h"

#include <windows.h>

#include <cwchar>

#include "platform/win32/wide_text.h"

namespace kova {
namespace {

class COpenClipboard {
  public:
    COpenClipboard() : m_bOpen(OpenClipboard(nullptr) != FALSE) {}
    ~COpenClipboard() {
        if (m_bOpen) {
            CloseClipboard();
        }
    }
    COpenClipboard(const COpenClipboard&) = delete;
    COpenClipboard& operator=(const COpenClipboard&) = delete;
    bool IsOpen() const { return m_bOpen; }

  private:
    bool m_bOpen;
};

class CLockedGlobal {
  public:
    explicit CLockedGlobal(HANDLE memory)
        : m_memory(memory), m_pData(memory != nullptr ? GlobalLock(memory) : nullptr) {}
    ~CLockedGlobal() {
        if (m_pData != nullptr) {
            GlobalUnlock(m_memory);
        }
    }
    CLockedGlobal(const CLockedGlobal&) = delete;
    CLockedGlobal& operator=(const CLockedGlobal&) = delete;
    const void* Data() const { return m_pData; }
    std::size_t Size() const { return GlobalSize(m_memory); }

  private:
    HANDLE m_memory;
    void* m_pData;
};

}  // namespace

std::optional<std::string> CWin32Clipboard::GetText() {
    const COpenClipboard clipboard;
    if (!clipboard.IsOpen() || IsClipboardFormatAvailable(CF_UNICODETEXT) == FALSE) {
        return std::nullopt;
    }
    const CLockedGlobal text(GetClipboardData(CF_UNICODETEXT));
    if (text.Data() == nullptr) {
        return std::nullopt;
    }
    // The text ends at its terminator, or at the end of its memory when another program left
    // none.
    const auto* characters = static_cast<const wchar_t*>(text.Data());
    const std::size_t capacity = text.Size() / sizeof(wchar_t);
    return Narrow(std::wstring_view(characters, wcsnlen(characters, capacity)));
}

}  // namespace kova
