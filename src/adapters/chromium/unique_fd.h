// CUniqueFd: the one owner of a file descriptor, closing it when it goes.
#pragma once

#include <unistd.h>

#include <utility>

namespace kova {

// Holds one descriptor, with -1 for none, and closes it on destruction or when Reset puts another
// in its place. A move leaves -1 in the source, so the descriptor is closed by its new owner
// alone.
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
    bool Valid() const { return m_fd >= 0; }
    // Takes ownership of fd, which must not be the descriptor already held, as that is closed
    // first.
    void Reset(int fd = -1) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }

  private:
    int m_fd = -1;
};

}  // namespace kova
