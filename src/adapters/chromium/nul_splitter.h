// Cutting the browser's byte stream into messages: each message is followed by one NUL byte,
// and a read may hold part of a message or several.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kova {

class CNulSplitter {
  public:
    // The messages completed by these bytes, in order; an unfinished tail waits for the next
    // bytes. Empty messages (two NULs in a row) are dropped.
    std::vector<std::string> Feed(const char* bytes, std::size_t size);
    // Bytes of the unfinished message so far.
    std::size_t Pending() const { return m_strPartial.size(); }

  private:
    std::string m_strPartial;
};

}  // namespace kova
