// LoopbackPeer: a one-client telephony server for link tests, on 127.0.0.1, with exact
// control of the bytes it sends and the frames it receives; and builders of server frames.
#pragma once

#include <linux/filter.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/byte_array.h"
#include "link/cti_message.h"
#include "link/message_buffer.h"

namespace kova::test {

// "A5 A5 03 00" → bytes.
inline std::vector<std::uint8_t> Hex(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    std::istringstream in(text);
    std::string piece;
    while (in >> piece) {
        // Each piece between spaces must be one byte. "A5A5" without a space would be cut to the
        // single byte A5.
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(piece, nullptr, 16)));
    }
    return bytes;
}

// Two upper-case digits per byte with single spaces between them and none at the end, so the text
// can be compared with a literal as it stands.
inline std::string ToHex(const CByteArray& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (std::uint32_t i = 0; i < bytes.GetSize(); ++i) {
        if (i != 0) {
            text += ' ';
        }
        text += digits[bytes.Data()[i] >> 4];
        text += digits[bytes.Data()[i] & 15];
    }
    return text;
}

// Puts the marker and the length before a body. A body of 9 bytes gets A5 A5 09 00. The two length
// bytes can describe at most 65535 bytes.
inline std::vector<std::uint8_t> Framed(const CByteArray& body) {
    std::vector<std::uint8_t> frame(4 + body.GetSize());
    frame[0] = 0xA5;
    frame[1] = 0xA5;
    // The low byte of the length goes first, and the four header bytes are not counted in it.
    frame[2] = static_cast<std::uint8_t>(body.GetSize() & 0xFF);
    frame[3] = static_cast<std::uint8_t>(body.GetSize() >> 8);
    std::copy_n(body.Data(), body.GetSize(), frame.begin() + 4);
    return frame;
}

// Low word first and low byte first within each word: 1700000000 is 6553F100 in hex and goes out
// as 00 F1 53 65.
inline void AddDWord(CByteArray& body, std::uint32_t value) {
    body.AddWord(static_cast<std::uint16_t>(value & 0xFFFF), 1);
    body.AddWord(static_cast<std::uint16_t>(value >> 16), 1);
}

// The length is one byte, so the text may have at most 255 characters. "201" becomes 03 32 30 31.
inline void AddShortText(CByteArray& body, const std::string& text) {
    body.Add(static_cast<std::uint8_t>(text.size()));
    body.Append(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Same as the short form but with a length of two bytes, low byte first: "nw-1" becomes 04 00 6E
// 77 2D 31.
inline void AddLongText(CByteArray& body, const std::string& text) {
    body.AddWord(static_cast<std::uint16_t>(text.size()), 1);
    body.Append(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// A whole event frame in the server's layout.
inline std::vector<std::uint8_t> EventFrame(const CCtiEvent& event) {
    // The order of the calls below is the wire format. The fixed part takes 25 bytes, and the
    // texts follow without padding, so one field too many or too few shifts everything after it.
    CByteArray body;
    body.AddWord(static_cast<std::uint16_t>(event.m_nRequestId), 1);
    body.Add(ClassEvent);
    body.Add(static_cast<std::uint8_t>(event.m_nType));
    AddDWord(body, static_cast<std::uint32_t>(event.m_tTimestamp));
    body.Add(static_cast<std::uint8_t>(event.m_nError));
    body.Add(static_cast<std::uint8_t>(event.m_nCallType));
    body.Add(static_cast<std::uint8_t>(event.m_nRole));
    AddDWord(body, static_cast<std::uint32_t>(event.m_nCallId));
    AddDWord(body, static_cast<std::uint32_t>(event.m_nConnId));
    AddDWord(body, static_cast<std::uint32_t>(event.m_nPrevConnId));
    body.Add(static_cast<std::uint8_t>(event.m_nCause));
    body.Add(0);
    // The texts carry no tags, so their place in this list is what identifies them. An empty text
    // still needs its length byte.
    for (const std::string* text :
         {&event.m_strDN, &event.m_strOtherDN, &event.m_strCallerId, &event.m_strCalledId,
          &event.m_strDigits, &event.m_strAgentId}) {
        AddShortText(body, *text);
    }
    // These two have lengths of two bytes, so AddShortText must not be used for them.
    AddLongText(body, event.m_strUserData);
    AddLongText(body, event.m_strNWCallId);
    return Framed(body);
}

// Fills an inbound call with fixed values that tests can compare. Fields not set here keep the
// defaults of CCtiEvent.
inline CCtiEvent MakeEvent(int type, std::int32_t connId, const std::string& dn = "201") {
    CCtiEvent event;
    event.m_nType = type;
    event.m_tTimestamp = 1700000000;
    event.m_nCallType = CallTypeInbound;
    event.m_nRole = Destination;
    event.m_nCallId = 77;
    event.m_nConnId = connId;
    event.m_strDN = dn;
    event.m_strCallerId = "5551234";
    event.m_strUserData = "case=42";
    event.m_strNWCallId = "nw-1";
    return event;
}

// A whole response frame answering requestId of requestType.
inline std::vector<std::uint8_t> ResponseFrame(std::uint16_t requestId, int requestType,
                                               int error) {
    // The body is 10 bytes: id 2, class 1, type 1, a zero double word, the error and a zero byte.
    // The frame therefore starts A5 A5 0A 00.
    CByteArray body;
    body.AddWord(requestId, 1);
    body.Add(ClassResponse);
    body.Add(static_cast<std::uint8_t>(requestType));
    AddDWord(body, 0);
    // One byte holds the error, so values from 0 to 255 arrive unchanged.
    body.Add(static_cast<std::uint8_t>(error));
    body.Add(0);
    return Framed(body);
}

// Joining frames lets one Send carry them in a fixed order, without a pause between them.
inline std::vector<std::uint8_t> Concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// A request frame as the peer saw it.
struct ReceivedRequest {
    std::uint16_t id = 0;
    int messageClass = 0;
    int type = 0;
    std::vector<std::string> params;
};

// Offsets count from the start of the frame, so the id is at 4, after the marker and the length.
// The class, the type and the parameter count follow at 6, 7 and 8.
inline ReceivedRequest ParseRequest(const CByteArray& frame) {
    ReceivedRequest request;
    request.id = frame.GetWordAt(4, 1);
    request.messageClass = frame.GetAt(6);
    request.type = frame.GetAt(7);
    const unsigned count = frame.GetAt(8);
    std::uint32_t at = 9;
    // The loop also ends at the end of the frame, so a count larger than the parameters present
    // does not start another one there.
    for (unsigned i = 0; i < count && at < frame.GetSize(); ++i) {
        const unsigned n = frame.GetAt(at);
        request.params.emplace_back(reinterpret_cast<const char*>(frame.Data()) + at + 1, n);
        // Steps over the length byte and the text. With "201" at offset 9, n is 3 and the next
        // parameter starts at 13.
        at += 1 + n;
    }
    return request;
}

// Owns the listening socket and at most one client. Reads wait no longer than their bound, so a
// client that stays silent fails a test instead of hanging it.
class LoopbackPeer {
  public:
    // receiveBuffer: a small one makes a client's sends stall once the peer stops reading.
    // backlog 0: once one connection waits to be accepted, further attempts hang.
    explicit LoopbackPeer(int receiveBuffer = 0, int backlog = 8) {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Set before listen, because accepted sockets inherit the size and the window is
        // negotiated during the handshake.
        if (receiveBuffer > 0) {
            ::setsockopt(m_listen, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        }
        // The port stays 0, so the kernel picks a free one and parallel runs do not collide.
        // getsockname then reads back which one it was.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(m_listen, backlog) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            throw std::runtime_error("loopback peer cannot listen");
        }
        m_nPort = ntohs(address.sin_port);
    }
    ~LoopbackPeer() {
        CloseClient();
        ::close(m_listen);
    }
    // A copy would close the same descriptors a second time.
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    std::string Port() const { return std::to_string(m_nPort); }

    // Takes the next client, closing the one before.
    bool Accept(std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        CloseClient();
        pollfd fd{m_listen, POLLIN, 0};
        // A time-out gives 0 and an error gives -1; both mean that there is no client to take.
        if (::poll(&fd, 1, static_cast<int>(bound.count())) != 1) {
            return false;
        }
        m_client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        // Bytes of a half-received frame from the previous client must not be joined to the new
        // client's stream.
        m_framer.Reset();
        return m_client >= 0;
    }

    void Send(const std::vector<std::uint8_t>& bytes) const {
        std::size_t done = 0;
        // send may take just part of the bytes, so the loop goes on from where it stopped.
        // MSG_NOSIGNAL turns a closed connection into an error; otherwise SIGPIPE could end the
        // whole test program.
        while (done < bytes.size()) {
            const ssize_t n =
                ::send(m_client, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) {
                throw std::runtime_error("loopback peer cannot send");
            }
            done += static_cast<std::size_t>(n);
        }
    }

    // The next whole frame from the client; nullopt when none came within bound or the
    // client closed.
    std::optional<CByteArray> NextFrame(
        std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        // The deadline is fixed once, so a frame arriving in many small pieces does not get the
        // full bound again for each piece.
        const auto deadline = std::chrono::steady_clock::now() + bound;
        // One read can bring several frames. Those already queued are returned without touching
        // the socket, even after the client has closed.
        while (m_framer.GetFrameCount() == 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // The rest is cut to whole milliseconds, so less than one left counts as expired.
            if (left.count() <= 0 || !ReadSome(left)) {
                return std::nullopt;
            }
        }
        return m_framer.PopFrame();
    }

    std::optional<ReceivedRequest> NextRequest(
        std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        const auto frame = NextFrame(bound);
        if (!frame) {
            return std::nullopt;
        }
        return ParseRequest(*frame);
    }

    // True when the client closed its end within bound (bytes it sends meanwhile are kept).
    bool WaitClientClosed(std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return false;
            }
            pollfd fd{m_client, POLLIN, 0};
            if (::poll(&fd, 1, static_cast<int>(left.count())) != 1) {
                return false;
            }
            std::uint8_t buffer[4096];
            const ssize_t n = ::recv(m_client, buffer, sizeof buffer, 0);
            // 0 is an orderly close and a negative result is an error such as a reset. Both count
            // as closed.
            if (n <= 0) {
                return true;
            }
            // Data read while waiting goes to the framer, so NextFrame can still return it
            // afterwards.
            m_framer.AddBuffer(buffer, static_cast<std::size_t>(n));
        }
    }

    // May be called repeatedly: -1 means no client, so a descriptor is not closed twice. Accept,
    // ResetClient and the destructor rely on this.
    void CloseClient() {
        if (m_client >= 0) {
            ::close(m_client);
            m_client = -1;
        }
    }

    // From now on the peer's TCP ignores every segment of the client, as a frozen or vanished
    // host would: nothing more is acknowledged, and nothing is sent back.
    bool Freeze() const {
        // A socket filter returns how many bytes of a packet to keep. This single instruction
        // returns 0, so each packet is discarded before TCP sees it.
        sock_filter dropAll = BPF_STMT(BPF_RET | BPF_K, 0);
        const sock_fprog program{1, &dropAll};
        // The kernel copies the program, so the local variables may go out of scope. The filter is
        // on the client's socket, and the listening socket still accepts.
        return ::setsockopt(m_client, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) == 0;
    }

    // Closes the client with a reset instead of an orderly close.
    void ResetClient() {
        if (m_client >= 0) {
            // Lingering switched on with a time of 0 makes close drop unsent data and send a
            // reset.
            linger hard{1, 0};
            ::setsockopt(m_client, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            CloseClient();
        }
    }

  private:
    // Does one read, which may hold part of a frame or several, so the caller must check the frame
    // count again. False covers a time-out, an error and a close alike.
    bool ReadSome(std::chrono::milliseconds bound) {
        pollfd fd{m_client, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(bound.count())) != 1) {
            return false;
        }
        std::uint8_t buffer[4096];
        const ssize_t n = ::recv(m_client, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return false;
        }
        m_framer.AddBuffer(buffer, static_cast<std::size_t>(n));
        return true;
    }

    int m_listen = -1;
    int m_client = -1;
    std::uint16_t m_nPort = 0;
    // Splits the client's stream with the same class that framer_test.cpp tests, so an error in it
    // would show in the link tests too.
    CMessageBuffer m_framer;
};

// A loopback listener whose accept queue is full: a connection attempt to it hangs (its SYNs
// are dropped) until Accept makes room.
class StalledListener {
  public:
    StalledListener() : m_peer(0, 0), m_filler(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // m_peer is already listening at this point, because members are built before the
        // constructor's body runs.
        address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(m_peer.Port())));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // With a backlog of 0 and one connection waiting, further attempts hang.
        if (m_filler < 0 ||
            ::connect(m_filler, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("cannot fill the accept queue");
        }
    }
    ~StalledListener() { ::close(m_filler); }
    StalledListener(const StalledListener&) = delete;
    StalledListener& operator=(const StalledListener&) = delete;

    std::string Port() const { return m_peer.Port(); }
    // Takes the filler: an attempt still alive now gets through when its SYN is sent again.
    bool Accept(std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        // Connections are taken in order, so the first call returns the filler. A second call
        // takes the attempt that was stalled, and closes the peer's end of the filler.
        return m_peer.Accept(bound);
    }

  private:
    LoopbackPeer m_peer;
    int m_filler;
};

}  // namespace kova::test
