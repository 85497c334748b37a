// The instance channel as a named pipe of one instance, made first by the channel's holder
// (FILE_FLAG_FIRST_PIPE_INSTANCE) with access for the user and the system only, closed to other
// machines. The pipe's name is made from the channel's path and the session, as the instance
// guard's mutex lives in the session's namespace. Every wait is overlapped and bounded, and the
// stop event ends any of them. Each side checks that the other runs as the same user.
#include "platform/instance_channel.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/last_error.h"
#include "platform/win32/file_security.h"
#include "platform/win32/instance_pipe_name.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"

namespace kova {
namespace {

using Clock = std::chrono::steady_clock;

// The system's text ends with a line break, which a one-line message must not carry.
std::string Failed(const std::string& step) {
    std::string text = SystemErrorText(static_cast<int>(::GetLastError()));
    text.erase(text.find_last_not_of("\r\n") + 1);
    return step + ": " + text;
}

// Whether the process runs as the running user; false when that cannot be told.
bool ProcessIsThisUser(ULONG processId) {
    const CUniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    HANDLE rawToken = nullptr;
    if (!process || !::OpenProcessToken(process.Get(), TOKEN_QUERY, &rawToken)) {
        return false;
    }
    const CUniqueHandle token(rawToken);
    DWORD size = 0;
    ::GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    const std::vector<BYTE> user = CurrentUserSid();
    return size != 0 && !user.empty() &&
           ::GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size) &&
           ::EqualSid(reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid,
                      const_cast<BYTE*>(user.data()));
}

DWORD MillisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<DWORD>(left) : 0;
}

enum class Io { Done, Broken, TooSlow, Stopped };

// One overlapped read or write of pipe, waited for until the deadline; stop (may be null)
// set ends the wait. An operation not done in time is cancelled before its buffer goes.
Io Transfer(HANDLE pipe, HANDLE stop, Clock::time_point deadline, bool reading, void* buffer,
            DWORD size, DWORD& moved) {
    const CUniqueHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event) {
        return Io::Broken;
    }
    OVERLAPPED overlapped{};
    overlapped.hEvent = event.Get();
    const BOOL started = reading ? ::ReadFile(pipe, buffer, size, nullptr, &overlapped)
                                 : ::WriteFile(pipe, buffer, size, nullptr, &overlapped);
    if (!started && ::GetLastError() != ERROR_IO_PENDING) {
        return Io::Broken;
    }
    const HANDLE waits[2] = {event.Get(), stop};
    const DWORD woke =
        ::WaitForMultipleObjects(stop != nullptr ? 2 : 1, waits, FALSE, MillisecondsLeft(deadline));
    if (woke != WAIT_OBJECT_0) {
        ::CancelIoEx(pipe, &overlapped);
    }
    const BOOL done = ::GetOverlappedResult(pipe, &overlapped, &moved, TRUE);
    if (woke == WAIT_OBJECT_0 + 1) {
        return Io::Stopped;
    }
    if (!done) {
        return ::GetLastError() == ERROR_OPERATION_ABORTED ? Io::TooSlow : Io::Broken;
    }
    return Io::Done;
}

bool WriteAll(HANDLE pipe, HANDLE stop, Clock::time_point deadline, std::string text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        DWORD moved = 0;
        if (Transfer(pipe, stop, deadline, false, text.data() + sent,
                     static_cast<DWORD>(text.size() - sent), moved) != Io::Done) {
            return false;
        }
        sent += moved;
    }
    return true;
}

enum class LineRead { Whole, TooLong, CutShort, TooSlow, Stopped };

// One line of at most kInstanceMessageBytes (its line break included) from pipe, within the
// deadline.
LineRead ReadLine(HANDLE pipe, HANDLE stop, Clock::time_point deadline, std::string& line) {
    char buffer[kInstanceMessageBytes];
    for (;;) {
        DWORD got = 0;
        const Io io = Transfer(pipe, stop, deadline, true, buffer,
                               static_cast<DWORD>(sizeof(buffer) - line.size()), got);
        if (io == Io::Stopped) {
            return LineRead::Stopped;
        }
        if (io == Io::TooSlow) {
            return LineRead::TooSlow;
        }
        if (io == Io::Broken || got == 0) {
            return LineRead::CutShort;
        }
        line.append(buffer, got);
        const std::size_t end = line.find('\n');
        if (end != std::string::npos) {
            // Anything after the line break is more than one message.
            if (end + 1 != line.size()) {
                return LineRead::TooLong;
            }
            line.pop_back();
            return LineRead::Whole;
        }
        if (line.size() >= kInstanceMessageBytes) {
            return LineRead::TooLong;
        }
    }
}

const char* LineReadText(LineRead read) {
    switch (read) {
        case LineRead::TooLong:
            return "a message too long";
        case LineRead::CutShort:
            return "a message cut short";
        case LineRead::TooSlow:
            return "a message that did not come in time";
        default:
            return "no message";
    }
}

}  // namespace

// \\.\pipe\ names are machine-wide: the session and a digest of the whole path keep users,
// sessions and data folders apart; the path's file name keeps the name readable.
std::wstring InstancePipeName(const std::string& path) {
    std::uint64_t digest = 14695981039346656037ull;  // FNV-1a
    for (const unsigned char byte : path) {
        digest = (digest ^ byte) * 1099511628211ull;
    }
    DWORD session = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &session);
    const std::size_t slash = path.find_last_of("/\\");
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%lu.%016llx", static_cast<unsigned long>(session),
                  static_cast<unsigned long long>(digest));
    return L"\\\\.\\pipe\\" +
           Widen((slash == std::string::npos ? path : path.substr(slash + 1)) + suffix);
}

struct CInstanceChannel::CNative {
    CUniqueHandle m_pipe;
    CUniqueHandle m_stop;
    std::thread m_thread;

    // Waits for the next sender; false when stopped or the pipe failed.
    bool Connect(IInstanceChannelReceiver& receiver) {
        const CUniqueHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        OVERLAPPED overlapped{};
        overlapped.hEvent = event.Get();
        if (!event) {
            receiver.OnInstanceMessageRefused(Failed("CreateEventW"));
            return false;
        }
        if (::ConnectNamedPipe(m_pipe.Get(), &overlapped)) {
            return true;
        }
        DWORD error = ::GetLastError();
        if (error == ERROR_NO_DATA) {
            // A sender came and went before we listened: the pipe is free once disconnected.
            ::DisconnectNamedPipe(m_pipe.Get());
            if (::ConnectNamedPipe(m_pipe.Get(), &overlapped)) {
                return true;
            }
            error = ::GetLastError();
        }
        if (error == ERROR_PIPE_CONNECTED) {
            return true;
        }
        if (error != ERROR_IO_PENDING) {
            receiver.OnInstanceMessageRefused(Failed("ConnectNamedPipe"));
            return false;
        }
        const HANDLE waits[2] = {event.Get(), m_stop.Get()};
        const DWORD woke = ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        if (woke != WAIT_OBJECT_0) {
            ::CancelIoEx(m_pipe.Get(), &overlapped);
        }
        DWORD unused = 0;
        const BOOL done = ::GetOverlappedResult(m_pipe.Get(), &overlapped, &unused, TRUE);
        return woke == WAIT_OBJECT_0 && done;
    }

    // Lets the sender read the reply before the pipe is taken from it: disconnecting throws
    // away what it has not read. It closes its end once it has the reply.
    void LetReplyBeRead() {
        char rest[kInstanceMessageBytes];
        DWORD got = 0;
        const Clock::time_point deadline =
            Clock::now() + std::chrono::milliseconds(kInstanceMessageTimeoutMs);
        while (Transfer(m_pipe.Get(), m_stop.Get(), deadline, true, rest, sizeof rest, got) ==
                   Io::Done &&
               got != 0) {
        }
    }

    void Serve(IInstanceChannelReceiver& receiver) {
        while (Connect(receiver)) {
            ServeSender(receiver, m_pipe.Get());
            ::DisconnectNamedPipe(m_pipe.Get());
            if (::WaitForSingleObject(m_stop.Get(), 0) == WAIT_OBJECT_0) {
                return;
            }
        }
    }

    void ServeSender(IInstanceChannelReceiver& receiver, HANDLE pipe) {
        ULONG sender = 0;
        if (!::GetNamedPipeClientProcessId(pipe, &sender) || !ProcessIsThisUser(sender)) {
            receiver.OnInstanceMessageRefused("a sender of another user");
            return;
        }
        std::string message;
        const LineRead read =
            ReadLine(pipe, m_stop.Get(),
                     Clock::now() + std::chrono::milliseconds(kInstanceMessageTimeoutMs), message);
        if (read == LineRead::Stopped) {
            return;
        }
        if (read != LineRead::Whole) {
            receiver.OnInstanceMessageRefused(LineReadText(read));
            return;
        }
        std::string reply = receiver.OnInstanceMessage(message);
        reply = reply.substr(0, std::min(reply.find('\n'), kInstanceMessageBytes - 1)) + "\n";
        if (WriteAll(pipe, m_stop.Get(),
                     Clock::now() + std::chrono::milliseconds(kInstanceMessageTimeoutMs), reply)) {
            LetReplyBeRead();
        }
    }
};

CInstanceChannel::CInstanceChannel() = default;

CInstanceChannel::~CInstanceChannel() {
    Close();
}

bool CInstanceChannel::Open(const std::string& path, IInstanceChannelReceiver& receiver,
                            std::string& failure) {
    if (m_pNative) {
        failure = "the channel is open already";
        return false;
    }
    auto native = std::make_unique<CNative>();
    CPrivateSecurity security;
    if (security.Attributes() == nullptr) {
        failure = "no private security for the channel's pipe";
        return false;
    }
    const std::wstring name = InstancePipeName(path);
    native->m_pipe.Reset(::CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
        kInstanceMessageBytes, kInstanceMessageBytes, 0, security.Attributes()));
    if (!native->m_pipe) {
        // Made already: by another holder, or by someone else to listen in.
        failure = Failed("CreateNamedPipeW " + Narrow(name));
        return false;
    }
    native->m_stop.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!native->m_stop) {
        failure = Failed("CreateEventW");
        return false;
    }
    CNative& running = *native;
    running.m_thread = std::thread([&running, &receiver] { running.Serve(receiver); });
    m_pNative = std::move(native);
    return true;
}

void CInstanceChannel::Close() {
    if (!m_pNative) {
        return;
    }
    ::SetEvent(m_pNative->m_stop.Get());
    m_pNative->m_thread.join();
    m_pNative.reset();  // the pipe goes with its last handle
}

bool SendToInstance(const std::string& path, const std::string& message, std::uint32_t timeoutMs,
                    std::string& reply, std::string& failure) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const std::wstring name = InstancePipeName(path);
    CUniqueHandle pipe;
    for (;;) {
        // Identification only: a pipe's server may learn who sent, never act as the sender.
        pipe.Reset(::CreateFileW(
            name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
            FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
        if (pipe) {
            break;
        }
        const DWORD error = ::GetLastError();
        // The instance that holds the guard may not have opened its channel yet, or serves
        // another sender.
        const bool notYet = error == ERROR_FILE_NOT_FOUND || error == ERROR_PIPE_BUSY;
        if (!notYet || MillisecondsLeft(deadline) == 0) {
            failure = Failed("connect to " + Narrow(name));
            return false;
        }
        if (error == ERROR_PIPE_BUSY) {
            ::WaitNamedPipeW(name.c_str(), std::max<DWORD>(1, MillisecondsLeft(deadline)));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ULONG server = 0;
    if (!::GetNamedPipeServerProcessId(pipe.Get(), &server) || !ProcessIsThisUser(server)) {
        failure = "the channel at " + Narrow(name) + " belongs to another user";
        return false;
    }
    if (!WriteAll(pipe.Get(), nullptr, deadline, message + "\n")) {
        failure = Failed("send to " + Narrow(name));
        return false;
    }
    reply.clear();
    const LineRead read = ReadLine(pipe.Get(), nullptr, deadline, reply);
    if (read != LineRead::Whole) {
        failure = std::string("the instance gave ") + LineReadText(read) + " as its reply";
        return false;
    }
    return true;
}

}  // namespace kova
