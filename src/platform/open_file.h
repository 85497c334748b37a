// COpenFile: an existing file opened by name for reading (and writing), read in blocks and
// moved in; failures leave the system's last error number (LastErrorNumber).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kova {

class COpenFile {
  public:
    enum class From { Start, Current, End };

    COpenFile() = default;
    COpenFile(const COpenFile&) = delete;
    COpenFile& operator=(const COpenFile&) = delete;
    ~COpenFile();

    // Opens an existing file, never creating it, never following a link and never waiting on
    // a FIFO. False when it failed.
    bool Open(const std::string& path, bool forWriting);
    bool IsOpen() const { return m_native != kNone; }
    // Bytes read, 0 at the end, -1 on a failure; an interruption is retried.
    long Read(std::uint8_t* block, std::size_t count);
    bool Move(std::int32_t distance, From from);
    // Closes; false when the system reported a failure (the file is closed either way).
    bool Close();

  private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t m_native = kNone;  // the system's descriptor or handle
};

}  // namespace kova
