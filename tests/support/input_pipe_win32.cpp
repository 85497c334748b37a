// InputPipe over CreatePipe.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/input_pipe.h"

namespace kova::test {

namespace {

// Feeds input through an anonymous pipe whose two handles are kept as integers, which HandleOf
// turns back for each system call. CloseWriteEnd may run before the destructor, which calls it
// again.
HANDLE HandleOf(std::intptr_t native) {
    return reinterpret_cast<HANDLE>(native);
}

}  // namespace

InputPipe::InputPipe() : m_read(0), m_write(0) {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    // Null security attributes make both handles non-inheritable; size 0 asks for the default
    // buffer.
    EXPECT_TRUE(::CreatePipe(&read, &write, nullptr, 0)) << ::GetLastError();
    m_read = reinterpret_cast<std::intptr_t>(read);
    m_write = reinterpret_cast<std::intptr_t>(write);
}

InputPipe::~InputPipe() {
    CloseWriteEnd();
    ::CloseHandle(HandleOf(m_read));
}

void InputPipe::Write(const std::string& text) {
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(HandleOf(m_write), text.data(), static_cast<DWORD>(text.size()),
                            &written, nullptr))
        << ::GetLastError();
    ASSERT_EQ(written, text.size());
}

void InputPipe::CloseWriteEnd() {
    if (m_write != 0) {
        ::CloseHandle(HandleOf(m_write));
        // Zero marks the handle as closed, so a second call does nothing.
        m_write = 0;
    }
}

}  // namespace kova::test
