// CUniqueFd: owns one file descriptor and closes it when it goes. Closing is async-signal-safe,
// so it may own a descriptor in a signal handler too.
#pragma once

#include <unistd.h>

#include <utility>

namespace kova {

class CUniqueFd {
  public:
    CUniqueFd() = default;
    explicit CUniqueFd(int fd) : m_fd(fd) {}
    CUniqueFd(CUniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    CUniqueFd& operator=(CUniqueFd&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.m_fd, -1));
        }
        return *this;
    }
    CUniqueFd(const CUniqueFd&) = delete;
    CUniqueFd& operator=(const CUniqueFd&) = delete;
    ~CUniqueFd() { Reset(); }

    int Get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    void Reset(int fd = -1) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }

    // Hands the descriptor over without closing it.
    int Release() { return std::exchange(m_fd, -1); }

    // Closes now, reporting whether the data reached the file system. Linux releases the
    // descriptor even when close fails, so it is forgotten either way.
    bool Close() { return ::close(std::exchange(m_fd, -1)) == 0; }

  private:
    int m_fd = -1;
};

}  // namespace kova
