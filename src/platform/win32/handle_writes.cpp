// WriteAsMuchAs and WriteTextTo over WriteFile and WriteConsoleW.
#include "platform/win32/handle_writes.h"

#include "platform/win32/wide_text.h"

namespace kova {

// Both functions loop until the text is out, advancing by what each call reports as written, and
// treat a call that writes nothing as failure, which would otherwise loop forever. Requests are
// capped so that a length always fits a DWORD.
std::size_t WriteAsMuchAs(HANDLE handle, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const std::size_t left = text.size() - done;
        const DWORD asked = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!::WriteFile(handle, text.data() + done, asked, &written, nullptr) || written == 0) {
            break;
        }
        done += written;
    }
    return done;
}

bool WriteTextTo(HANDLE handle, const std::string& text) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    DWORD mode = 0;
    // GetConsoleMode succeeds only on a console handle, so its failure marks a file or pipe.
    if (!::GetConsoleMode(handle, &mode)) {
        return WriteAsMuchAs(handle, text) == text.size();
    }
    const std::wstring wide = Widen(text);
    std::size_t done = 0;
    while (done < wide.size()) {
        const std::size_t left = wide.size() - done;
        // Counted in UTF-16 units, not bytes: 40000 units go out as 16384, 16384 and 7232.
        const DWORD asked = left > 0x4000 ? 0x4000 : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!::WriteConsoleW(handle, wide.data() + done, asked, &written, nullptr) ||
            written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

}  // namespace kova
