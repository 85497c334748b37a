// CRawChannelSender over the channel's named pipe.
#include <windows.h>

#include <aclapi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/win32/file_security.h"
#include "platform/win32/instance_pipe_name.h"
#include "platform/win32/unique_handle.h"
#include "support/raw_channel_sender.h"

namespace kova::test {
namespace {

using namespace std::chrono_literals;

// Plays a client of the channel's named pipe, with the handle kept as an integer. OpenPipe serves
// both the sender and the permission check. Closing the handle is the only way to end sending, so
// a reply must be read by Reply before EndSending.
HANDLE HandleOf(std::intptr_t native) {
    return reinterpret_cast<HANDLE>(native);
}

// The channel's pipe, waited for while it serves another sender.
HANDLE OpenPipe(const std::string& path, DWORD access) {
    const std::wstring name = InstancePipeName(path);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (;;) {
        const HANDLE pipe =
            ::CreateFileW(name.c_str(), access, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        // Only a busy pipe is tried again; any other error, such as a missing pipe, returns
        // INVALID_HANDLE_VALUE at once. The wait's result does not matter, since another client
        // may take the freed instance first and the next open decides.
        if (pipe != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_PIPE_BUSY ||
            std::chrono::steady_clock::now() > deadline) {
            return pipe;
        }
        ::WaitNamedPipeW(name.c_str(), 1000);
    }
}

}  // namespace

const bool kSenderCanEndSendingAlone = false;

CRawChannelSender::CRawChannelSender(const std::string& path)
    : m_native(reinterpret_cast<std::intptr_t>(OpenPipe(path, GENERIC_READ | GENERIC_WRITE))) {
    m_bConnected = HandleOf(m_native) != INVALID_HANDLE_VALUE;
}

CRawChannelSender::~CRawChannelSender() {
    EndSending();
}

void CRawChannelSender::Send(const std::string& bytes) {
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(HandleOf(m_native), bytes.data(), static_cast<DWORD>(bytes.size()),
                            &written, nullptr))
        << ::GetLastError();
    ASSERT_EQ(written, bytes.size());
}

void CRawChannelSender::EndSending() {
    if (HandleOf(m_native) != INVALID_HANDLE_VALUE) {
        ::CloseHandle(HandleOf(m_native));
        // Lets the destructor call this again without a second close, and makes a later Reply
        // return an empty string.
        m_native = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
    }
}

std::string CRawChannelSender::Reply() {
    std::string reply;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (;;) {
        DWORD available = 0;
        // The channel keeps the connection after its one line until the sender goes, so that
        // the line is not thrown away with it.
        if (HandleOf(m_native) == INVALID_HANDLE_VALUE || reply.ends_with('\n') ||
            !::PeekNamedPipe(HandleOf(m_native), nullptr, 0, nullptr, &available, nullptr)) {
            return reply;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return reply + "<no end>";
        }
        // ReadFile on an empty pipe would block past the deadline, so it is called only once the
        // peek has counted some bytes.
        if (available == 0) {
            std::this_thread::sleep_for(10ms);
            continue;
        }
        char chunk[512];
        DWORD got = 0;
        if (!::ReadFile(HandleOf(m_native), chunk, sizeof chunk, &got, nullptr)) {
            return reply;
        }
        reply.append(chunk, got);
    }
}

bool OnlyTheUserMayReach(const std::string& path) {
    // READ_CONTROL is enough to read the security descriptor; no data access is asked for.
    const CUniqueHandle pipe(OpenPipe(path, READ_CONTROL));
    std::vector<BYTE> user = CurrentUserSid();
    PACL dacl = nullptr;
    // dacl will point into this block, so it is freed only after the last entry has been looked
    // at.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!pipe || user.empty() ||
        ::GetSecurityInfo(pipe.Get(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                          &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    // Every entry that allows anything names the user or the system.
    bool onlyUser = dacl != nullptr;
    // A null DACL grants everyone access and so starts as false, while an empty one grants nobody
    // access and stays true. The first entry that fails ends the loop.
    for (DWORD index = 0; onlyUser && index < dacl->AceCount; ++index) {
        void* entry = nullptr;
        onlyUser = ::GetAce(dacl, index, &entry) != FALSE;
        if (onlyUser && static_cast<const ACE_HEADER*>(entry)->AceType == ACCESS_ALLOWED_ACE_TYPE) {
            // The SID is stored inside the entry itself, beginning at SidStart, so that member's
            // address serves as the SID pointer.
            const PSID sid = &static_cast<ACCESS_ALLOWED_ACE*>(entry)->SidStart;
            onlyUser = ::EqualSid(sid, user.data()) || ::IsWellKnownSid(sid, WinLocalSystemSid);
        }
    }
    ::LocalFree(descriptor);
    return onlyUser;
}

}  // namespace kova::test
