// Starting, feeding and ending a test's child program on Windows: CreateProcessW with the child's
// ends of three pipes as its standard handles, TerminateProcess when the test is done. A Linux
// program (under Wine) runs behind a relay on loopback sockets instead, since Wine hands a Linux
// process neither a handle nor a pipe.
#include "support/child_process.h"

// winsock2.h before windows.h
#include <winsock2.h>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "platform/win32/wide_text.h"

namespace kova::test {
namespace {

constexpr DWORD kTerminatedCode = 137;  // as a shell reports SIGKILL
constexpr DWORD kReapBoundMs = 10000;

// The child's ends are inheritable only while one CreateProcessW runs: another child started
// meanwhile would hold them, and its reader would never see the end of the output.
std::mutex& InheritanceMutex() {
    static std::mutex mutex;
    return mutex;
}

// One argument as CommandLineToArgvW reads it back: quoted, with the backslashes before a quote
// doubled.
void AppendQuoted(std::wstring& line, const std::wstring& arg) {
    if (!line.empty()) {
        line += L' ';
    }
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

bool IsLinuxProgram(const std::string& path) {
    std::ifstream file(std::filesystem::path(std::u8string(path.begin(), path.end())),
                       std::ios::binary);
    char magic[4] = {};
    return file.read(magic, sizeof magic) && std::string(magic, 4) ==
                                                 "\x7f"
                                                 "ELF";
}

// Both ends of one channel: the child's (made inheritable at the start) and the test's.
struct CChannel {
    HANDLE m_child = nullptr;
    HANDLE m_own = nullptr;
    void Close() {
        for (HANDLE* handle : {&m_child, &m_own}) {
            if (*handle != nullptr) {
                ::CloseHandle(*handle);
                *handle = nullptr;
            }
        }
    }
};

CChannel Pipe(bool childReads) {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!::CreatePipe(&read, &write, nullptr, 0)) {
        throw std::runtime_error("CreatePipe failed");
    }
    return childReads ? CChannel{read, write} : CChannel{write, read};
}

// Winsock for the sockets of a Linux program's relay, for as long as a child holds them.
class CWinsock {
  public:
    CWinsock() {
        WSADATA data{};
        if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) {
            throw std::runtime_error("WSAStartup failed");
        }
    }
    ~CWinsock() { ::WSACleanup(); }
    CWinsock(const CWinsock&) = delete;
    CWinsock& operator=(const CWinsock&) = delete;
};

// A connected pair of blocking loopback sockets; a Linux program reads and writes its end as
// the file descriptor Wine gives it.
void StartWinsock() {
    static CWinsock winsock;
}

CChannel SocketPair() {
    StartWinsock();
    const SOCKET listener = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    SOCKET own = INVALID_SOCKET;
    SOCKET child = INVALID_SOCKET;
    if (listener != INVALID_SOCKET &&
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(listener, 1) == 0 &&
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        own = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, 0);
        if (own != INVALID_SOCKET &&
            ::connect(own, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            child = ::accept(listener, nullptr, nullptr);
        }
    }
    if (listener != INVALID_SOCKET) {
        ::closesocket(listener);
    }
    if (child == INVALID_SOCKET) {
        if (own != INVALID_SOCKET) {
            ::closesocket(own);
        }
        throw std::runtime_error("no loopback socket pair");
    }
    // Inheritable only while the child starts (see InheritanceMutex).
    for (const SOCKET end : {own, child}) {
        ::SetHandleInformation(reinterpret_cast<HANDLE>(end), HANDLE_FLAG_INHERIT, 0);
    }
    return CChannel{reinterpret_cast<HANDLE>(child), reinterpret_cast<HANDLE>(own)};
}

// A loopback listener a Linux program's relay connects its standard error to: Wine passes such a
// program the standard input and output only.
class CErrorListener {
  public:
    CErrorListener() {
        StartWinsock();
        m_socket = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof address;
        if (m_socket == INVALID_SOCKET ||
            ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_socket, 1) != 0 ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("no loopback listener for the standard error");
        }
        m_nPort = ntohs(address.sin_port);
        ::SetHandleInformation(reinterpret_cast<HANDLE>(m_socket), HANDLE_FLAG_INHERIT, 0);
    }
    ~CErrorListener() { ::closesocket(m_socket); }
    CErrorListener(const CErrorListener&) = delete;
    CErrorListener& operator=(const CErrorListener&) = delete;

    int Port() const { return m_nPort; }

    // The relay's connection, or nullptr when it did not come within the bound.
    HANDLE Accept(DWORD boundMs) {
        WSAPOLLFD listening{m_socket, POLLRDNORM, 0};
        if (::WSAPoll(&listening, 1, static_cast<INT>(boundMs)) != 1) {
            return nullptr;
        }
        const SOCKET accepted = ::accept(m_socket, nullptr, nullptr);
        return accepted == INVALID_SOCKET ? nullptr : reinterpret_cast<HANDLE>(accepted);
    }

  private:
    SOCKET m_socket = INVALID_SOCKET;
    int m_nPort = 0;
};

int ReadDescriptor(HANDLE& handle) {
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        throw std::runtime_error("_open_osfhandle failed");
    }
    handle = nullptr;  // the descriptor owns it now
    return fd;
}

void CloseIfOpen(int& fd) {
    if (fd >= 0) {
        ::_close(fd);
        fd = -1;
    }
}

}  // namespace

CChildProcess::CChildProcess(std::vector<std::string> argv) {
    if (argv.empty()) {
        throw std::runtime_error("no program to start");
    }
    m_bLinuxProgram = IsLinuxProgram(argv[0]);
    std::optional<CErrorListener> errorListener;
    if (m_bLinuxProgram) {
        errorListener.emplace();
        argv.insert(argv.begin(),
                    {KOVA_LINUX_PROGRAM_RELAY, std::to_string(errorListener->Port())});
    }
    std::wstring commandLine;
    for (const std::string& arg : argv) {
        AppendQuoted(commandLine, Widen(arg));
    }
    CChannel channels[3];
    try {
        channels[0] = m_bLinuxProgram ? SocketPair() : Pipe(true);
        channels[1] = m_bLinuxProgram ? SocketPair() : Pipe(false);
        if (!m_bLinuxProgram) {
            channels[2] = Pipe(false);  // a Linux program's errors come through errorListener
        }
    } catch (...) {
        for (CChannel& channel : channels) {
            channel.Close();
        }
        throw;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = channels[0].m_child;
    startup.hStdOutput = channels[1].m_child;
    startup.hStdError = channels[2].m_child;
    PROCESS_INFORMATION started{};
    BOOL bStarted = FALSE;
    {
        const std::lock_guard<std::mutex> lock(InheritanceMutex());
        for (CChannel& channel : channels) {
            if (channel.m_child != nullptr) {
                ::SetHandleInformation(channel.m_child, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
            }
        }
        bStarted = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                    nullptr, &startup, &started);
        for (CChannel& channel : channels) {
            if (channel.m_child != nullptr) {
                ::CloseHandle(channel.m_child);
                channel.m_child = nullptr;
            }
        }
    }
    if (!bStarted) {
        for (CChannel& channel : channels) {
            channel.Close();
        }
        throw std::runtime_error("CreateProcessW failed for " + argv[0]);
    }
    // Wine gives a Linux program neither handle, and leaves hThread as it found it.
    if (started.hProcess != nullptr) {
        ::CloseHandle(started.hThread);
    }
    m_process = started.hProcess;
    m_pid = started.dwProcessId;
    m_stdin = channels[0].m_own;
    m_stdout = ReadDescriptor(channels[1].m_own);
    if (errorListener) {
        channels[2].m_own = errorListener->Accept(kReapBoundMs);
        if (channels[2].m_own == nullptr) {
            CloseInput();
            CloseIfOpen(m_stdout);
            throw std::runtime_error("the relay of " + argv[2] + " did not connect");
        }
    }
    m_stderr = ReadDescriptor(channels[2].m_own);
}

CChildProcess::~CChildProcess() {
    Kill();
    CloseInput();
    CloseIfOpen(m_stdout);
    CloseIfOpen(m_stderr);
}

int CChildProcess::TakeStdout() {
    const int fd = m_stdout;
    m_stdout = -1;
    return fd;
}

int CChildProcess::TakeStderr() {
    const int fd = m_stderr;
    m_stderr = -1;
    return fd;
}

bool CChildProcess::WriteLine(const std::string& line) {
    const std::string text = line + "\n";
    DWORD written = 0;
    return m_stdin != nullptr &&
           ::WriteFile(m_stdin, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

void CChildProcess::CloseInput() {
    if (m_stdin != nullptr) {
        ::CloseHandle(m_stdin);
        m_stdin = nullptr;
    }
}

std::optional<int> CChildProcess::WaitExit(std::chrono::milliseconds bound) {
    if (m_process == nullptr ||
        ::WaitForSingleObject(m_process, static_cast<DWORD>(bound.count())) != WAIT_OBJECT_0) {
        return std::nullopt;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(m_process, &code);
    ::CloseHandle(m_process);
    m_process = nullptr;
    return static_cast<int>(code);
}

void CChildProcess::Kill() {
    if (m_process != nullptr) {
        ::TerminateProcess(m_process, kTerminatedCode);
        ::WaitForSingleObject(m_process, kReapBoundMs);
        ::CloseHandle(m_process);
        m_process = nullptr;
    }
    if (m_bLinuxProgram) {
        CloseInput();  // the relay ends the program when its input ends
    }
}

}  // namespace kova::test
