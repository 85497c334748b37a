// Cutting the browser's byte stream into messages: each message is followed by one NUL byte,
// and a read may hold part of a message or several.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kova {

class CNulSplitter {
  public:
    // A page can make the browser send as much as it likes (console output, for one): a
    // message longer than this is dropped up to its NUL.
    static constexpr std::size_t kDefaultLimit = 64 * 1024 * 1024;
    explicit CNulSplitter(std::size_t limit = kDefaultLimit) : m_nLimit(limit) {}

    // The messages completed by these bytes, in order; an unfinished tail waits for the next
    // bytes. Empty messages (two NULs in a row) are dropped.
    std::vector<std::string> Feed(const char* bytes, std::size_t size);
    // Bytes of the unfinished message so far.
    std::size_t Pending() const { return m_strPartial.size(); }

  private:
    std::size_t m_nLimit;
    std::string m_strPartial;
    bool m_bDropping = false;  // inside a message that is too long
};

}  // namespace kova
