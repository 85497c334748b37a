// InputPipe over pipe2(2).
#include "support/input_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kova::test {

// Holds both ends of a pipe for feeding input to a reader. The reader sees the end only once
// CloseWriteEnd has run, which the destructor also does.
InputPipe::InputPipe() : m_read(-1), m_write(-1) {
    int ends[2] = {-1, -1};
    EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
    m_read = ends[0];
    m_write = ends[1];
}

InputPipe::~InputPipe() {
    CloseWriteEnd();
    close(static_cast<int>(m_read));
}

void InputPipe::Write(const std::string& text) {
    ASSERT_EQ(write(static_cast<int>(m_write), text.data(), text.size()),
              static_cast<ssize_t>(text.size()));
}

void InputPipe::CloseWriteEnd() {
    if (m_write >= 0) {
        close(static_cast<int>(m_write));
        // Marks the end as closed, so the destructor does not close it twice.
        m_write = -1;
    }
}

}  // namespace kova::test
