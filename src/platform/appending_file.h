// CAppendingFile: a file the client adds lines to, kept open between lines, each write going
// to the file's end in one piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kova {

class CAppendingFile {
  public:
    CAppendingFile() = default;
    // Opens path for appending, made when missing so that only the user may read it. A FIFO, a
    // device, a link or anything else that is not a regular file is refused, never waited on:
    // no file is open then.
    static CAppendingFile Open(const std::string& path) noexcept;

    CAppendingFile(CAppendingFile&& other) noexcept;
    CAppendingFile& operator=(CAppendingFile&& other) noexcept;
    CAppendingFile(const CAppendingFile&) = delete;
    CAppendingFile& operator=(const CAppendingFile&) = delete;
    ~CAppendingFile();

    explicit operator bool() const { return m_native != kNone; }
    void Close() noexcept;

    // Whether the open file still has a name: one deleted, or replaced by a rename over it,
    // would swallow every line written into it.
    bool StillNamed() const;
    // Whether path names the open file itself (a link in its place does not).
    bool IsNamedBy(const std::string& path) const;
    // How many bytes of text reached the file before a write failed or wrote nothing.
    std::size_t WriteAsMuchAs(const std::string& text) const;

  private:
    static constexpr std::intptr_t kNone = -1;
    explicit CAppendingFile(std::intptr_t native) : m_native(native) {}

    std::intptr_t m_native = kNone;  // the system's descriptor or handle
};

// How many bytes of text reached standard error.
std::size_t WriteToStandardError(const std::string& text);

}  // namespace kova
