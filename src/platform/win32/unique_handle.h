// CUniqueHandle: owns one kernel handle and closes it once.
#pragma once

#include <windows.h>

#include <utility>

namespace kova {

// Ties a handle's life to an object: the destructor and Reset close what is held, and copying is
// ruled out so that two objects never close the same handle. Moving and Release leave
// INVALID_HANDLE_VALUE behind, which Reset passes over.
class CUniqueHandle {
  public:
    CUniqueHandle() = default;
    explicit CUniqueHandle(HANDLE handle) : m_handle(handle) {}
    CUniqueHandle(CUniqueHandle&& other) noexcept
        : m_handle(std::exchange(other.m_handle, INVALID_HANDLE_VALUE)) {}
    CUniqueHandle& operator=(CUniqueHandle&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.m_handle, INVALID_HANDLE_VALUE));
        }
        return *this;
    }
    CUniqueHandle(const CUniqueHandle&) = delete;
    CUniqueHandle& operator=(const CUniqueHandle&) = delete;
    ~CUniqueHandle() { Reset(); }

    // CreateFileW fails with INVALID_HANDLE_VALUE, CreateMutexW with NULL: neither is held.
    explicit operator bool() const {
        return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr;
    }
    HANDLE Get() const { return m_handle; }
    // From here on the caller must close the handle.
    HANDLE Release() { return std::exchange(m_handle, INVALID_HANDLE_VALUE); }
    // Closes the old handle before storing the new one, so it must not be given the handle already
    // held: that would be closed and then kept.
    void Reset(HANDLE handle = INVALID_HANDLE_VALUE) {
        if (*this) {
            ::CloseHandle(m_handle);
        }
        m_handle = handle;
    }

  private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

}  // namespace kova
