// CStoppableInput on Windows: ReadConsoleW for a console, ReadFile for a pipe or a file, each
// blocking the reading thread. Stop cancels the blocked call with CancelSynchronousIo, and
// again until the reader has come out, since a cancel just before the call begins finds
// nothing to cancel.
#include "platform/console_input.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/last_error.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"

namespace kova {

struct CStoppableInput::CNative {
    HANDLE m_input = INVALID_HANDLE_VALUE;
    std::mutex m_lock;
    std::condition_variable m_readerOut;
    // Guarded by m_lock.
    bool m_bStopped = false;
    bool m_bReading = false;
    CUniqueHandle m_reader;  // the reading thread, whose blocked call Stop cancels
    // The reading thread's own: a character of a console split between two reads.
    wchar_t m_highSurrogate = 0;
};

namespace {

using Outcome = CStoppableInput::Outcome;
using CRead = CStoppableInput::CRead;

constexpr wchar_t kEndOfInputKey = 0x1A;  // Ctrl+Z at a line's start, as the C runtime has it

CRead FailureOf(const char* call) {
    return {Outcome::Failed, 0,
            std::string(call) + " failed. " + SystemErrorText(LastErrorNumber())};
}

bool IsHighSurrogate(wchar_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// heldSurrogate: the first half of a character whose second half the next read brings.
CRead ReadConsoleOnce(HANDLE input, wchar_t& heldSurrogate, char* buffer, std::size_t capacity) {
    // Three UTF-8 bytes at most for each UTF-16 unit, one unit held over from the last read.
    wchar_t wide[1024];
    std::size_t held = 0;
    if (heldSurrogate != 0) {
        wide[held++] = heldSurrogate;
        heldSurrogate = 0;
    }
    std::size_t room = capacity / 3 - held;
    if (room > sizeof wide / sizeof wide[0] - held) {
        room = sizeof wide / sizeof wide[0] - held;
    }
    DWORD got = 0;
    if (!::ReadConsoleW(input, wide + held, static_cast<DWORD>(room), &got, nullptr)) {
        if (::GetLastError() == ERROR_OPERATION_ABORTED) {
            return {Outcome::Stopped, 0, {}};
        }
        return FailureOf("ReadConsoleW");
    }
    if (got == 0 || wide[held] == kEndOfInputKey) {
        return {Outcome::Ended, 0, {}};
    }
    std::size_t units = held + got;
    if (IsHighSurrogate(wide[units - 1])) {
        heldSurrogate = wide[--units];
    }
    const std::string text = Narrow(std::wstring_view(wide, units));
    text.copy(buffer, text.size());
    return {Outcome::Bytes, text.size(), {}};
}

CRead ReadFileOnce(HANDLE input, char* buffer, std::size_t capacity) {
    const DWORD asked = capacity > 0x40000000 ? 0x40000000 : static_cast<DWORD>(capacity);
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(input, buffer, asked, &got, nullptr)) {
            switch (::GetLastError()) {
                case ERROR_BROKEN_PIPE:
                case ERROR_HANDLE_EOF:
                    return {Outcome::Ended, 0, {}};
                case ERROR_OPERATION_ABORTED:
                    return {Outcome::Stopped, 0, {}};
                case ERROR_INVALID_HANDLE:
                    return {Outcome::Gone, 0, {}};
                default:
                    return FailureOf("ReadFile");
            }
        }
        if (got > 0) {
            return {Outcome::Bytes, got, {}};
        }
        // An empty message on a pipe is no end; a file's end is.
        if (::GetFileType(input) != FILE_TYPE_PIPE) {
            return {Outcome::Ended, 0, {}};
        }
    }
}

}  // namespace

std::intptr_t CStoppableInput::StandardInput() noexcept {
    return reinterpret_cast<std::intptr_t>(::GetStdHandle(STD_INPUT_HANDLE));
}

CStoppableInput::CStoppableInput(std::intptr_t input) : m_pNative(std::make_unique<CNative>()) {
    m_pNative->m_input = reinterpret_cast<HANDLE>(input);
}

CStoppableInput::~CStoppableInput() = default;

bool CStoppableInput::Open(std::string&) {
    CNative& native = *m_pNative;
    const std::lock_guard<std::mutex> lock(native.m_lock);
    native.m_bStopped = false;
    native.m_highSurrogate = 0;
    return true;
}

void CStoppableInput::Close() {
    CNative& native = *m_pNative;
    const std::lock_guard<std::mutex> lock(native.m_lock);
    native.m_reader.Reset();
}

CStoppableInput::CRead CStoppableInput::Read(char* buffer, std::size_t capacity) {
    CNative& native = *m_pNative;
    if (native.m_input == nullptr || native.m_input == INVALID_HANDLE_VALUE) {
        return {Outcome::Gone, 0, {}};
    }
    for (;;) {
        {
            const std::lock_guard<std::mutex> lock(native.m_lock);
            if (native.m_bStopped) {
                return {Outcome::Stopped, 0, {}};
            }
            if (!native.m_reader) {
                HANDLE self = nullptr;
                if (!::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(),
                                       ::GetCurrentProcess(), &self, 0, FALSE,
                                       DUPLICATE_SAME_ACCESS)) {
                    return FailureOf("DuplicateHandle");
                }
                native.m_reader.Reset(self);
            }
            native.m_bReading = true;
        }
        DWORD mode = 0;
        const CRead read =
            ::GetConsoleMode(native.m_input, &mode)
                ? ReadConsoleOnce(native.m_input, native.m_highSurrogate, buffer, capacity)
                : ReadFileOnce(native.m_input, buffer, capacity);
        const std::lock_guard<std::mutex> lock(native.m_lock);
        native.m_bReading = false;
        native.m_readerOut.notify_all();
        if (read.m_outcome == Outcome::Bytes ||
            (read.m_outcome != Outcome::Stopped && !native.m_bStopped)) {
            return read;
        }
        // Stopped, or a cancel that was not Stop's: the loop's check tells which.
    }
}

void CStoppableInput::Stop() {
    CNative& native = *m_pNative;
    std::unique_lock<std::mutex> lock(native.m_lock);
    native.m_bStopped = true;
    while (native.m_bReading) {
        ::CancelSynchronousIo(native.m_reader.Get());
        native.m_readerOut.wait_for(lock, std::chrono::milliseconds(10));
    }
}

}  // namespace kova
