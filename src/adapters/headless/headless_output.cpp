// CHeadlessOutputBuffer: lines gathered, cleaned and written whole.
#include "adapters/headless/headless_output.h"

#include <iostream>

#include "foundation/diagnostic_log.h"
#include "foundation/line_text.h"
#include "platform/last_error.h"
#include "platform/standard_output.h"

namespace kova {

CHeadlessOutputBuffer::CHeadlessOutputBuffer(std::intptr_t output, std::string name)
    : m_output(output), m_strName(std::move(name)) {}

// Writes a last line that never got its line break; lines are otherwise held back until they are
// complete or the stream is flushed.
CHeadlessOutputBuffer::~CHeadlessOutputBuffer() {
    const std::lock_guard<std::mutex> guard(m_lock);
    WriteLocked(true);
}

// The buffer never sets up a put area, so single characters arrive here. The lock is left to
// xsputn: taking it here as well would lock a non-recursive mutex twice.
CHeadlessOutputBuffer::int_type CHeadlessOutputBuffer::overflow(int_type c) {
    // End of file means there is no character to store, and any value other than eof reports
    // success.
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    const char one = traits_type::to_char_type(c);
    xsputn(&one, 1);
    return c;
}

std::streamsize CHeadlessOutputBuffer::xsputn(const char* text, std::streamsize count) {
    const std::lock_guard<std::mutex> guard(m_lock);
    m_strPending.append(text, static_cast<std::size_t>(count));
    WriteLocked(false);
    return count;
}

int CHeadlessOutputBuffer::sync() {
    const std::lock_guard<std::mutex> guard(m_lock);
    WriteLocked(true);
    return 0;  // a lost line does not make the stream bad
}

// Needs m_lock held. With "ab\ncd" pending, the last break is at 2, so end is 3: "ab\n" is written
// and "cd" waits. With all set, end is 5 and both go out.
void CHeadlessOutputBuffer::WriteLocked(bool all) {
    const std::size_t lastBreak = m_strPending.rfind('\n');
    const std::size_t end =
        all ? m_strPending.size() : (lastBreak == std::string::npos ? 0 : lastBreak + 1);
    if (end == 0) {
        return;
    }
    std::string text = m_strPending.substr(0, end);
    // Taken out before the write, so that an output that keeps failing does not make the pending
    // text grow.
    m_strPending.erase(0, end);
    // Each line's own break stays; everything else a terminal would obey is blanked.
    for (std::size_t begin = 0; begin < text.size();) {
        // The search gives the range handed over for blanking an end just before the line break,
        // which keeps the break out of it.
        std::size_t stop = text.find('\n', begin);
        if (stop == std::string::npos) {
            stop = text.size();
        }
        BlankControlCharacters(text.data() + begin, text.data() + stop, LineBreaks::Blanked);
        begin = stop + 1;
    }
    // A success clears the flag, so a later failure is logged anew, once for each run of failures.
    if (WriteWholeText(m_output, text)) {
        m_bFailing = false;
        return;
    }
    if (!m_bFailing) {
        m_bFailing = true;
        AppendLog("CHeadlessOutputBuffer::sync. " + m_strName + " cannot be written (" +
                  SystemErrorText(LastErrorNumber()) +
                  "): its lines are lost until a write succeeds again");
    }
}

// Members are initialised in the order they are declared, so both buffers exist before the streams
// are pointed at them; rdbuf returns the buffer it replaces.
CHeadlessStandardStreams::CHeadlessStandardStreams()
    : m_out(StandardOutput(), "standard output"),
      m_err(StandardErrorOutput(), "standard error"),
      m_pSavedOut(std::cout.rdbuf(&m_out)),
      m_pSavedErr(std::cerr.rdbuf(&m_err)) {}

// The old buffers go back before the members are destroyed; otherwise std::cout and std::cerr
// would point at buffers that no longer exist.
CHeadlessStandardStreams::~CHeadlessStandardStreams() {
    std::cout.rdbuf(m_pSavedOut);
    std::cerr.rdbuf(m_pSavedErr);
}

}  // namespace kova
