// An input read on a thread of its own until it ends, or until another thread stops the wait:
// the headless client's standard input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kova {

class CStoppableInput {
  public:
    // The process's standard input, as the system names it (a descriptor or a handle).
    static std::intptr_t StandardInput() noexcept;

    // input is not closed here.
    explicit CStoppableInput(std::intptr_t input);
    CStoppableInput(const CStoppableInput&) = delete;
    CStoppableInput& operator=(const CStoppableInput&) = delete;
    ~CStoppableInput();

    // Makes what Stop needs. False, with failure saying why ("pipe failed. <why>").
    bool Open(std::string& failure);
    // Lets go of what Open made, once no thread reads any more. A read that the system cannot
    // end may go on after it, keeping what it reads for the next Open.
    void Close();

    enum class Outcome {
        Bytes,    // m_nBytes bytes arrived, UTF-8
        Ended,    // the input ended
        Gone,     // the input is no input at all (closed under the reader)
        Stopped,  // Stop was called
        Failed,   // m_strFailure says why ("read failed. <why>")
    };
    struct CRead {
        Outcome m_outcome = Outcome::Ended;
        std::size_t m_nBytes = 0;
        std::string m_strFailure;
    };
    // Waits until bytes arrive, the input ends or Stop is called; one reading thread at a time,
    // after Open. capacity is at least 4 bytes.
    CRead Read(char* buffer, std::size_t capacity);
    // Any thread: ends the wait now and every later one until the next Open.
    void Stop();

  private:
    struct CNative;
    std::unique_ptr<CNative> m_pNative;
};

}  // namespace kova
