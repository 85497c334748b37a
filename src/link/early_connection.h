// CEarlyConnection: a connection to the telephony server begun before the engine's first
// Connect, so that the handshake runs while the front end starts (a desktop toolkit takes
// tens of milliseconds); that Connect takes it over when it is for the same server.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/link_socket.h"

namespace kova {

class CEarlyConnection {
  public:
    // None begun.
    CEarlyConnection() = default;
    // Begins connecting to host and port (as Connect parses them) with bounds. No thread of
    // its own: the socket completes the handshake alone.
    static CEarlyConnection Begin(const std::string& host, const std::string& port,
                                  const CDeadPeerBounds& bounds);

    // For an attempt begun for host, port and bounds: its socket, still connecting or
    // connected, or nullptr when it could not start (the name did not resolve: a second
    // lookup would only wait as long again). nullopt when none was begun for that server; one
    // begun for another is closed. Once only.
    std::optional<std::unique_ptr<CLinkSocket>> Take(const std::string& host,
                                                     const std::string& port,
                                                     const CDeadPeerBounds& bounds);

  private:
    bool m_bBegun = false;
    std::string m_strHost;
    std::string m_strPort;
    CDeadPeerBounds m_bounds;
    std::unique_ptr<CLinkSocket> m_socket;
};

}  // namespace kova
