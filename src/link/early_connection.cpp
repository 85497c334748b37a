// CEarlyConnection: the attempt begun and handed over once.
#include "link/early_connection.h"

#include "link/port_number.h"

namespace kova {

CEarlyConnection CEarlyConnection::Begin(const std::string& host, const std::string& port,
                                         const CDeadPeerBounds& bounds) {
    CEarlyConnection early;
    early.m_socket = CLinkSocket::StartConnect(host, ParsePort(port), bounds);
    if (early.m_socket) {
        early.m_strHost = host;
        early.m_strPort = port;
        early.m_bounds = bounds;
    }
    return early;
}

std::unique_ptr<CLinkSocket> CEarlyConnection::Take(const std::string& host,
                                                    const std::string& port,
                                                    const CDeadPeerBounds& bounds) {
    std::unique_ptr<CLinkSocket> socket = std::move(m_socket);
    if (socket && (host != m_strHost || port != m_strPort || !(bounds == m_bounds))) {
        socket.reset();
    }
    return socket;
}

}  // namespace kova
