// CEarlyConnection: a connection to the telephony server begun before the engine's first
// Connect, so that the handshake runs while the front end starts (a desktop toolkit takes
// tens of milliseconds); that Connect takes it over when it is for the same server.
#pragma once

#include <memory>
#include <string>

#include "platform/link_socket.h"

namespace kova {

class CEarlyConnection {
  public:
    // None begun.
    CEarlyConnection() = default;
    // Begins connecting to host and port (as Connect parses them) with bounds; none when the
    // attempt cannot start. No thread of its own: the socket completes the handshake alone.
    static CEarlyConnection Begin(const std::string& host, const std::string& port,
                                  const CDeadPeerBounds& bounds);

    // The attempt's socket, still connecting or connected, when it was begun for host, port
    // and bounds; else nullptr, and an attempt begun for another server is closed.
    std::unique_ptr<CLinkSocket> Take(const std::string& host, const std::string& port,
                                      const CDeadPeerBounds& bounds);

  private:
    std::string m_strHost;
    std::string m_strPort;
    CDeadPeerBounds m_bounds;
    std::unique_ptr<CLinkSocket> m_socket;
};

}  // namespace kova
