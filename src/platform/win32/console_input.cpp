// CStoppableInput on Windows: a pump thread blocks in ReadConsoleW (a console) or ReadFile (a
// pipe or a file) and leaves what arrives in a buffer that Read waits on. Stop ends only that
// wait: a blocked read cannot be ended everywhere (Wine does not cancel a read of a Unix pipe),
// so the pump keeps what it reads for the next Read and outlives the object when it must; the
// process's end ends it.
#include "platform/console_input.h"

#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/last_error.h"
#include "platform/win32/wide_text.h"

namespace kova {
namespace {

using Outcome = CStoppableInput::Outcome;

constexpr wchar_t kEndOfInputKey = 0x1A;  // Ctrl+Z at a line's start, as the C runtime has it
constexpr std::size_t kChunk = 4096;
// The pump waits with more than this unread, so that a reader that stopped reading does not
// make it gather without end.
constexpr std::size_t kMostBuffered = 64 * 1024;

bool IsHighSurrogate(wchar_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

}  // namespace

// What the pump and the readers share; the pump holds it as long as it runs.
struct CStoppableInput::CNative {
    HANDLE m_input = INVALID_HANDLE_VALUE;
    std::mutex m_lock;
    std::condition_variable m_changed;
    // Guarded by m_lock.
    std::string m_strBuffered;
    bool m_bPumping = false;
    bool m_bFinal = false;  // the pump has ended: m_final says why
    CRead m_final;
    bool m_bStopped = false;
    bool m_bAbandoned = false;  // the object is gone

    // One read of the pump's: bytes, or the final outcome.
    CRead ReadOnce(std::string& bytes, wchar_t& heldSurrogate);
    // Reads until the input ends or the object is gone. True when the object went meanwhile:
    // the shared part is then the pump's to delete.
    bool Pump();
};

CStoppableInput::CRead CStoppableInput::CNative::ReadOnce(std::string& bytes,
                                                          wchar_t& heldSurrogate) {
    const auto failure = [](const char* call) {
        return CRead{Outcome::Failed, 0,
                     std::string(call) + " failed. " + SystemErrorText(LastErrorNumber())};
    };
    DWORD mode = 0;
    if (::GetConsoleMode(m_input, &mode)) {
        wchar_t wide[kChunk / 4];
        std::size_t held = 0;
        if (heldSurrogate != 0) {
            wide[held++] = heldSurrogate;
            heldSurrogate = 0;
        }
        DWORD got = 0;
        if (!::ReadConsoleW(m_input, wide + held, static_cast<DWORD>(kChunk / 4 - held), &got,
                            nullptr)) {
            return failure("ReadConsoleW");
        }
        if (got == 0 || wide[held] == kEndOfInputKey) {
            return {Outcome::Ended, 0, {}};
        }
        std::size_t units = held + got;
        if (IsHighSurrogate(wide[units - 1])) {
            heldSurrogate = wide[--units];
        }
        bytes = Narrow(std::wstring_view(wide, units));
        return {Outcome::Bytes, bytes.size(), {}};
    }
    bytes.resize(kChunk);
    DWORD got = 0;
    if (!::ReadFile(m_input, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) {
        switch (::GetLastError()) {
            case ERROR_BROKEN_PIPE:
            case ERROR_HANDLE_EOF:
                return {Outcome::Ended, 0, {}};
            case ERROR_INVALID_HANDLE:
                return {Outcome::Gone, 0, {}};
            default:
                return failure("ReadFile");
        }
    }
    bytes.resize(got);
    if (got == 0) {
        return {Outcome::Ended, 0, {}};
    }
    return {Outcome::Bytes, got, {}};
}

bool CStoppableInput::CNative::Pump() {
    wchar_t heldSurrogate = 0;
    for (;;) {
        std::string bytes;
        CRead read = ReadOnce(bytes, heldSurrogate);
        std::unique_lock<std::mutex> lock(m_lock);
        if (read.m_outcome != Outcome::Bytes) {
            m_final = std::move(read);
            m_bFinal = true;
            m_bPumping = false;
            m_changed.notify_all();
            return m_bAbandoned;
        }
        m_strBuffered += bytes;
        m_changed.notify_all();
        m_changed.wait(lock,
                       [this] { return m_bAbandoned || m_strBuffered.size() < kMostBuffered; });
        if (m_bAbandoned) {
            m_bPumping = false;
            return true;
        }
    }
}

std::intptr_t CStoppableInput::StandardInput() noexcept {
    return reinterpret_cast<std::intptr_t>(::GetStdHandle(STD_INPUT_HANDLE));
}

CStoppableInput::CStoppableInput(std::intptr_t input) : m_pNative(std::make_unique<CNative>()) {
    m_pNative->m_input = reinterpret_cast<HANDLE>(input);
}

CStoppableInput::~CStoppableInput() {
    CNative& native = *m_pNative;
    std::unique_lock<std::mutex> lock(native.m_lock);
    native.m_bAbandoned = true;
    native.m_changed.notify_all();
    if (native.m_bPumping) {
        // The pump still reads: it lets go of the shared part itself when its read returns.
        lock.unlock();
        static_cast<void>(m_pNative.release());
    }
}

bool CStoppableInput::Open(std::string& failure) {
    CNative& native = *m_pNative;
    const std::lock_guard<std::mutex> lock(native.m_lock);
    native.m_bStopped = false;
    if (native.m_bPumping || native.m_bFinal) {
        return true;
    }
    if (native.m_input == nullptr || native.m_input == INVALID_HANDLE_VALUE) {
        native.m_final = {Outcome::Gone, 0, {}};
        native.m_bFinal = true;
        return true;
    }
    try {
        std::thread([pNative = &native] {
            // An object that went while its pump read left the shared part to the pump.
            if (pNative->Pump()) {
                delete pNative;
            }
        }).detach();
    } catch (const std::system_error& error) {
        failure = std::string("thread failed. ") + error.what();
        return false;
    }
    native.m_bPumping = true;
    return true;
}

void CStoppableInput::Close() {}

CStoppableInput::CRead CStoppableInput::Read(char* buffer, std::size_t capacity) {
    CNative& native = *m_pNative;
    std::unique_lock<std::mutex> lock(native.m_lock);
    native.m_changed.wait(lock, [&native] {
        return native.m_bStopped || !native.m_strBuffered.empty() || native.m_bFinal;
    });
    if (native.m_bStopped) {
        return {Outcome::Stopped, 0, {}};
    }
    if (!native.m_strBuffered.empty()) {
        const std::size_t count = native.m_strBuffered.copy(buffer, capacity);
        native.m_strBuffered.erase(0, count);
        native.m_changed.notify_all();
        return {Outcome::Bytes, count, {}};
    }
    return native.m_final;
}

void CStoppableInput::Stop() {
    CNative& native = *m_pNative;
    const std::lock_guard<std::mutex> lock(native.m_lock);
    native.m_bStopped = true;
    native.m_changed.notify_all();
}

}  // namespace kova
