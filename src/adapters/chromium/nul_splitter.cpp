// Cutting the browser's byte stream into messages at NUL bytes.
#include "adapters/chromium/nul_splitter.h"

#include <cstring>

namespace kova {

// Fed "ab" and then "c", NUL, NUL, "d", it returns nothing and then "abc"; "d" waits.
std::vector<std::string> CNulSplitter::Feed(const char* bytes, std::size_t size) {
    std::vector<std::string> messages;
    const char* const end = bytes + size;
    while (bytes < end) {
        const void* nul = std::memchr(bytes, '\0', static_cast<std::size_t>(end - bytes));
        const char* const stop = nul != nullptr ? static_cast<const char*>(nul) : end;
        if (!m_bDropping) {
            m_strPartial.append(bytes, stop);
            // A message of exactly the limit still passes. Beyond it, the memory is given back and
            // the bytes up to the next NUL are skipped.
            if (m_strPartial.size() > m_nLimit) {
                m_strPartial.clear();
                m_strPartial.shrink_to_fit();
                m_bDropping = true;
            }
        }
        if (nul == nullptr) {
            break;
        }
        if (!m_strPartial.empty()) {
            messages.push_back(std::move(m_strPartial));
            // A moved-from string has no promised content, so it is emptied before the next
            // message.
            m_strPartial.clear();
        }
        m_bDropping = false;
        bytes = stop + 1;
    }
    return messages;
}

}  // namespace kova
