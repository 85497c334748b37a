// CEarlyConnection: the attempt begun and handed over once.
#include "link/early_connection.h"

#include <utility>

#include "link/port_number.h"

namespace kova {

CEarlyConnection CEarlyConnection::Begin(const std::string& host, const std::string& port,
                                         const CDeadPeerBounds& bounds) {
    CEarlyConnection early;
    early.m_bBegun = true;
    early.m_strHost = host;
    early.m_strPort = port;
    early.m_bounds = bounds;
    early.m_socket = CLinkSocket::StartConnect(host, ParsePort(port), bounds);
    return early;
}

std::optional<std::unique_ptr<CLinkSocket>> CEarlyConnection::Take(const std::string& host,
                                                                   const std::string& port,
                                                                   const CDeadPeerBounds& bounds) {
    const bool begun = std::exchange(m_bBegun, false);
    std::unique_ptr<CLinkSocket> socket = std::move(m_socket);
    if (!begun || host != m_strHost || port != m_strPort || !(bounds == m_bounds)) {
        return std::nullopt;  // the socket, if any, is closed here
    }
    return socket;
}

}  // namespace kova
