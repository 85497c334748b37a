// The link's Winsock socket against a loopback listener: the connect's outcome, data and the
// peer's close through the network event, and the wake-up event ending the reader's wait.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <future>
#include <string>

#include "platform/link_socket.h"

namespace kova {
namespace {

// The peer's end of the connection, for one accepted socket at a time. A failed setup does not
// throw: it leaves Port() at 0.
class CListener {
  public:
    CListener() {
        // Winsock counts its startups per process, so the listener takes its own and gives it back
        // in the destructor, whatever the link does with its own.
        WSADATA data{};
        m_bStarted = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
        m_socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        // The port stays 0, so bind picks a free one, and getsockname then writes the chosen port
        // back into the same structure.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int size = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            ::listen(m_socket, 4) == 0 &&
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            m_nPort = ntohs(address.sin_port);
        }
    }
    ~CListener() {
        // The sockets are closed before WSACleanup. Close skips a socket that ClosePeer or
        // CloseListening has already closed, so none is closed twice.
        Close(m_peer);
        Close(m_socket);
        if (m_bStarted) {
            ::WSACleanup();
        }
    }
    std::uint16_t Port() const { return m_nPort; }
    // Blocks until a connection arrives, so a test must call StartConnect first.
    bool Accept() {
        m_peer = ::accept(m_socket, nullptr, nullptr);
        return m_peer != INVALID_SOCKET;
    }
    bool Send(const std::string& text) {
        return ::send(m_peer, text.data(), static_cast<int>(text.size()), 0) ==
               static_cast<int>(text.size());
    }
    std::string Receive(std::size_t count) {
        std::string text(count, '\0');
        std::size_t done = 0;
        // TCP keeps no message boundaries, so one send may arrive in several pieces. The loop ends
        // at count bytes, or early on a close (0) or an error, and then returns the shorter text.
        while (done < count) {
            const int n = ::recv(m_peer, text.data() + done, static_cast<int>(count - done), 0);
            if (n <= 0) {
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        return text.substr(0, done);
    }
    void ClosePeer() { Close(m_peer); }
    void CloseListening() { Close(m_socket); }

  private:
    // Takes the socket by reference so that it can mark the member as closed.
    static void Close(SOCKET& socket) {
        if (socket != INVALID_SOCKET) {
            ::closesocket(socket);
            socket = INVALID_SOCKET;
        }
    }
    bool m_bStarted = false;
    SOCKET m_socket = INVALID_SOCKET;
    SOCKET m_peer = INVALID_SOCKET;
    std::uint16_t m_nPort = 0;
};

using Readiness = CLinkSocket::Readiness;

// What the reader sees next: the wait, then one receive when it is readable.
long ReadNext(const CLinkSocket& link, std::string& text) {
    // Returns the byte count when data came, 0 when the peer has closed, and -3 when the wait
    // ended for another reason than data. A receive of -2 means there was nothing to take after
    // all, so it waits again.
    for (;;) {
        const Readiness ready = link.WaitReady(false);
        if (ready != Readiness::Readable) {
            return -3;
        }
        char buffer[64];
        const long n = link.Receive(reinterpret_cast<std::uint8_t*>(buffer), sizeof buffer);
        if (n != -2) {
            if (n > 0) {
                text.append(buffer, static_cast<std::size_t>(n));
            }
            return n;
        }
    }
}

TEST(Win32LinkSocketTest, ConnectsSendsReceivesAndSeesThePeersCloseAfterItsLastData) {
    CListener listener;
    ASSERT_NE(listener.Port(), 0);
    // Both ends run on this one thread. That works because the system completes the connection
    // from the listen backlog, before Accept is called.
    const auto link = CLinkSocket::StartConnect("127.0.0.1", listener.Port(), CDeadPeerBounds{});
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(listener.Accept());
    // The connect's outcome is waited for with true; the waits for data after it pass false.
    ASSERT_EQ(link->WaitReady(true), Readiness::ConnectDone);
    EXPECT_EQ(link->ConnectError(), 0);

    const std::string request = "request";
    EXPECT_EQ(link->SendAll(reinterpret_cast<const std::uint8_t*>(request.data()), request.size(),
                            CLinkSocket::Clock::now() + std::chrono::seconds(10)),
              CLinkSocket::SendResult::Sent);
    EXPECT_EQ(listener.Receive(request.size()), request);

    // Data and the close arrive together; the close is reported once by the system but must
    // still end the reader after the data is taken.
    ASSERT_TRUE(listener.Send("answer"));
    listener.ClosePeer();
    std::string received;
    long n = 0;
    // "answer" may come in pieces, so it reads until nothing more comes. Ending with 0 shows the
    // close was seen, where -3 would mean the wait was broken off.
    while ((n = ReadNext(*link, received)) > 0) {
    }
    EXPECT_EQ(n, 0);
    EXPECT_EQ(received, "answer");
    // ReadNext waits before it receives, so the wait itself must report a closed link as readable
    // again; otherwise this call would hang.
    EXPECT_EQ(ReadNext(*link, received), 0);  // and again, as often as it is asked
}

TEST(Win32LinkSocketTest, DataSentWithTheConnectsAnswerIsNotLost) {
    CListener listener;
    const auto link = CLinkSocket::StartConnect("localhost", listener.Port(), CDeadPeerBounds{});
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(listener.Accept());
    // Sent before the link's first wait, so the connect and the data can both be pending at once.
    // If the wait that reports the connect dropped the news of the data, the loop below would
    // never finish.
    ASSERT_TRUE(listener.Send("greeting"));
    // The reader may first look only after both the connect and the data are in.
    ASSERT_EQ(link->WaitReady(true), Readiness::ConnectDone);
    EXPECT_EQ(link->ConnectError(), 0);
    std::string received;
    // Stops at the 8 bytes of "greeting". The peer stays open and sends no more, so one further
    // read would block.
    while (received.size() < 8 && ReadNext(*link, received) > 0) {
    }
    EXPECT_EQ(received, "greeting");
}

TEST(Win32LinkSocketTest, WakeEndsAWaitFromAnotherThread) {
    CListener listener;
    const auto link = CLinkSocket::StartConnect("127.0.0.1", listener.Port(), CDeadPeerBounds{});
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(listener.Accept());
    ASSERT_EQ(link->WaitReady(true), Readiness::ConnectDone);
    // Wake may come before or after the other thread has begun to wait. Both orders must pass,
    // which is why the woken state has to last.
    auto waited = std::async(std::launch::async, [&] { return link->WaitReady(false); });
    link->Wake();
    ASSERT_EQ(waited.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(waited.get(), Readiness::Woken);
    EXPECT_EQ(link->WaitReady(false), Readiness::Woken);  // stays woken
}

TEST(Win32LinkSocketTest, ARefusedConnectionIsAConnectError) {
    CListener listener;
    // CloseListening leaves the number unchanged, and the port now has nobody listening on it.
    const std::uint16_t port = listener.Port();
    listener.CloseListening();
    const auto link = CLinkSocket::StartConnect("127.0.0.1", port, CDeadPeerBounds{});
    // A refusal is not reported by StartConnect; it only shows in the wait that follows.
    ASSERT_NE(link, nullptr);
    const Readiness ready = link->WaitReady(true);
    // The refusal may arrive as a failed wait or as a finished connect that carries
    // WSAECONNREFUSED; both are accepted.
    EXPECT_TRUE(ready == Readiness::Failed ||
                (ready == Readiness::ConnectDone && link->ConnectError() == WSAECONNREFUSED))
        << static_cast<int>(ready) << " " << link->ConnectError();
}

TEST(Win32LinkSocketTest, ANameThatDoesNotResolveStartsNothing) {
    // The .invalid top-level domain is reserved and never resolves, so port 4000 is never tried.
    EXPECT_EQ(CLinkSocket::StartConnect("no-such-host.invalid", 4000, CDeadPeerBounds{}), nullptr);
    EXPECT_EQ(CLinkSocket::StartConnect("", 4000, CDeadPeerBounds{}), nullptr);
}

}  // namespace
}  // namespace kova
