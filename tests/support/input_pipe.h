// A pipe a test writes lines into, its read end handed to the code under test as the
// system names it (a descriptor or a handle).
#pragma once

#include <cstdint>
#include <string>

namespace kova::test {

class InputPipe {
  public:
    InputPipe();
    ~InputPipe();
    InputPipe(const InputPipe&) = delete;
    InputPipe& operator=(const InputPipe&) = delete;

    std::intptr_t ReadEnd() const { return m_read; }
    // Writes all of text, as a test failure when it cannot.
    void Write(const std::string& text);
    // The reader sees the input end.
    void CloseWriteEnd();

  private:
    std::intptr_t m_read;
    std::intptr_t m_write;
};

}  // namespace kova::test
