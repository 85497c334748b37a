// The headless client's standard output and error: every line cleaned of control characters
// before it is written, and a reader that goes away noticed in the log instead of ending the
// client.
#pragma once

#include <cstdint>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>

namespace kova {

// A stream buffer writing whole lines to an output (a descriptor or a handle). Control characters
// inside a line (ESC, BEL, CR, NUL...; tab kept) become blanks. A write that fails (the reader
// is gone: EPIPE, with SIGPIPE ignored) loses its line and is logged once; the stream never
// goes bad, so that lines reach a reader that comes back (a FIFO opened again). Any thread.
class CHeadlessOutputBuffer : public std::streambuf {
  public:
    // name: what the log calls the output ("standard output").
    CHeadlessOutputBuffer(std::intptr_t output, std::string name);
    ~CHeadlessOutputBuffer() override;
    CHeadlessOutputBuffer(const CHeadlessOutputBuffer&) = delete;
    CHeadlessOutputBuffer& operator=(const CHeadlessOutputBuffer&) = delete;

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

  private:
    // Writes the whole lines of m_strPending, and the rest too when all is true.
    void WriteLocked(bool all);

    const std::intptr_t m_output;
    const std::string m_strName;
    // Guards what follows; the log is written under it (its lock is a leaf), never this taken
    // under the log's.
    std::mutex m_lock;
    std::string m_strPending;
    bool m_bFailing = false;  // the last write failed and was logged
};

// Puts the buffers on std::cout and std::cerr while it lives, and the old ones back after.
class CHeadlessStandardStreams {
  public:
    CHeadlessStandardStreams();
    ~CHeadlessStandardStreams();
    CHeadlessStandardStreams(const CHeadlessStandardStreams&) = delete;
    CHeadlessStandardStreams& operator=(const CHeadlessStandardStreams&) = delete;

  private:
    CHeadlessOutputBuffer m_out;
    CHeadlessOutputBuffer m_err;
    std::streambuf* m_pSavedOut;
    std::streambuf* m_pSavedErr;
};

}  // namespace kova
